// The four text panels: Set up (redrawn field by field, each field erasing
// its remembered text first), Equation (the description text), Last Xi and
// ValuPoinc (titles, headers and the row cursor). Reads SetupState and the
// EquationTable; never changes a setting.
#pragma once

#include <cstdint>

// Position of the next Last Xi row in the panel's text frame; drawing either
// list panel resets it.
struct ListPanelCursor {
    float x = 0.0f, y = 0.0f;
    float spacing = 0.0f;
};
extern ListPanelCursor list_panel_cursor;

// Longest text of a field: an initial-condition row of dimension 9 is
// 9 x 8 = 72 characters, a parameter row of 6 is 6 x 9 = 54.
constexpr int FIELD_TEXT_SIZE = 80;

// The text last written into each Set up field, written again in black to
// erase it before the field changes.
struct SetupFieldTexts {
    char equation[FIELD_TEXT_SIZE];
    char dimension[FIELD_TEXT_SIZE];
    int algorithm;
    char time_start[FIELD_TEXT_SIZE];
    char time_end[FIELD_TEXT_SIZE];
    char step[FIELD_TEXT_SIZE];
    char jumps[FIELD_TEXT_SIZE];
    char axes[3][FIELD_TEXT_SIZE];
    char plane[FIELD_TEXT_SIZE];
    char parameters[2][FIELD_TEXT_SIZE];
    char initial_conditions[6][FIELD_TEXT_SIZE];
};
extern SetupFieldTexts setup_field_texts;

// Remembered texts and the row cursor back to program start. For tests.
void reset_text_panels();

// The whole Set up panel: frame, title, labels and every field.
void draw_setup_panel();
// Field redraws; nothing while Set up is not open.
void show_equation_field();
void show_dimension_field();
void show_algorithm_field();
void show_parameters_field();
void show_time_start_field();
void show_time_end_field();
void show_step_field();
void show_jumps_field();
void show_axes_field();
void show_plane_field();
void show_ic_field();

// The field texts as the panel writes them, for callers and tests.
// "%f" cut to its first `width` characters.
void format_cut_number(char *out, int size, double value, int width);
// The plane as shown: the default text, or the coefficients and direction.
void format_plane_text(char *out, int size);

// Kind 5 (Last Xi) or 8 (ValuPoinc): title and header, the panel emptied,
// the row cursor reset. Nothing for a kind that is not open.
void draw_list_panel(int kind);
// One row of orbit k (0..5) at time t. coordinates: the state of dimension
// doubles, or, when rotated is 1, the picture point's x, y, z. remaining:
// the driver's count of points still to show; a half-slot panel writes a
// row only while it is below 8 (the last rows of the run).
void add_last_xi_row(int k, double t, const double *coordinates, int32_t remaining);
// One row of a list panel at text position (x, y) of the selected panel, in the
// current text colours: "%d" of k + 1, then "   %9f" of t and of each of
// the count columns, each cut to 12 characters.
void write_list_row(float x, float y, int k, double t, const double *columns, int count);

// Title and the description text of the current equation.
void draw_equation_panel();
