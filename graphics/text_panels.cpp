// The four text panels: the Set up panel with its field redraws, the
// Equation panel, and the Last Xi and ValuPoinc panels with their row cursor.
// Reads SetupState and the EquationTable; changes no setting.
#include "graphics/text_panels.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dialogue/console/fixed_format.h"
#include "equations/records/equation_table.h"
#include "graphics/kernel/font.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "graphics/projection.h"
#include "shell/records/setup_state.h"

// Paints the panels as text and remembers what each Set up field shows, so a changed setting
// repaints one field: the old text is written again in colour 0, then the new one.
// draw_setup_panel clears the slot, writes the labels and calls the same show functions, each of
// which selects the slot itself and returns if the panel is closed. draw_list_panel places the
// cursor that add_last_xi_row reads and moves down, so the panel must be drawn before rows are
// added.
ListPanelCursor list_panel_cursor;
// Must match what is on the screen: a field whose remembered text is wrong leaves old characters
// behind at its next redraw.
SetupFieldTexts setup_field_texts;

void reset_text_panels()
{
    setup_field_texts = SetupFieldTexts{};
    SetupFieldTexts &f = setup_field_texts;
    // The fields a first redraw erases before anything was written.
    std::strcpy(f.dimension, " ");
    std::strcpy(f.time_start, " ");
    std::strcpy(f.time_end, " ");
    std::strcpy(f.step, " ");
    std::strcpy(f.jumps, " ");
    list_panel_cursor = ListPanelCursor{};
}

namespace {

// Program start: as reset_text_panels leaves them.
struct StartTexts {
    // Objects in one source file are initialised in the order of their definitions, so this one
    // has to stand after the two globals it resets.
    StartTexts() { reset_text_panels(); }
} start_texts;

// Heights of the Set up rows in the text frame, half slot and big slot.
struct SetupRows {
    float title, row[7];  // rows 1..7 at index 0..6
    float pitch;
};
// The pitch is also the step to further initial condition rows: the first is at 69, the second at
// 20.
constexpr SetupRows HALF_ROWS = {412, {363, 314, 265, 216, 167, 118, 69}, 49};
// The gap from 336 to 262 is two pitches of 37. It leaves a free row at 299 for the second line of
// parameters.
constexpr SetupRows BIG_ROWS = {410, {373, 336, 262, 225, 188, 151, 114}, 37};

// The values index SetupRows::row, so their order must follow the heights in both tables.
enum SetupRow { ROW_EQUATION, ROW_PARAMETERS, ROW_TIME, ROW_STEP, ROW_AXES, ROW_PLANE, ROW_IC };

// Field columns.
constexpr float X_EQUATION = 107, X_DIMENSION = 353, X_ALGORITHM = 533;
constexpr float X_PARAMETERS = 130, X_TIME_START = 130, X_TIME_END = 353;
constexpr float X_STEP = 130, X_JUMPS = 353, X_PLANE = 220, X_IC = 130;
constexpr float X_AXIS[3] = {255, 405, 555};

constexpr int FIELD_COLOUR_NAME = 2;  // equation, dimension, parameter letters
constexpr int FIELD_COLOUR_VALUE = 3;

constexpr int PARAMETERS_PER_ROW = 6;

const SetupRows &setup_rows()
{
    // Chosen from big_view at each call. A remembered text is erased at the right height as long
    // as big_view hasn't changed since it was written; after a change the whole panel needs
    // drawing.
    return setup.big_view == VIEW_SETUP ? BIG_ROWS : HALF_ROWS;
}

void copy_text(char *dest, const char *src)
{
    std::snprintf(dest, FIELD_TEXT_SIZE, "%s", src);
}

// Erases the remembered text of a field and writes the new one, which is
// remembered. The Set up text frame is selected.
void replace_field(char *remembered, float x, float y, int colour, const char *text)
{
    // The erasing comes first because both texts share the same place. Without it, "3" written
    // over "12.5" would leave the tail of the old number. text must not point into remembered,
    // since it is still needed for the copy.
    write_at(x, y, 0, remembered);
    write_at(x, y, colour, text);
    copy_text(remembered, text);
}

// The Set up slot without clearing; 0 when Set up is closed.
int begin_field()
{
    if (!view_is_open(VIEW_SETUP))
        return 0;
    select_view_text(VIEW_SETUP, GK_NO_COLOUR);
    return 1;
}

// Appends piece to out (of FIELD_TEXT_SIZE bytes), as much as fits.
void append(char *out, const char *piece)
{
    size_t used = std::strlen(out), room = FIELD_TEXT_SIZE - 1 - used;
    size_t n = std::strlen(piece);
    if (n > room)
        n = room;
    std::memcpy(out + used, piece, n);
    out[used + n] = '\0';
}

// "%f" cut to `width` characters, appended to out.
void append_cut(char *out, double value, int width)
{
    char piece[FIELD_TEXT_SIZE];
    format_cut_number(piece, sizeof piece, value, width);
    append(out, piece);
}

const EquationRecord *current_record()
{
    if (setup.current_equation < 0 || setup.current_equation >= MAX_EQUATIONS)
        return nullptr;
    return &equation_table[setup.current_equation];
}

void draw_setup_labels(const SetupRows &r)
{
    write_at(4, r.title, 15, "SETUP:");
    struct Label {
        int row;
        float x;
        const char *text;
    };
    static const Label LABELS[] = {
        {ROW_EQUATION, 10, "Equation:"},
        {ROW_EQUATION, 245, "Dimension:"},
        {ROW_EQUATION, 425, "Algorithm:"},
        {ROW_PARAMETERS, 10, "Parameters:"},
        {ROW_TIME, 10, "Time Start:"},
        {ROW_TIME, 245, "Time End:"},
        {ROW_STEP, 10, "Step Size:"},
        {ROW_STEP, 245, "Jumps/Plt:"},
        {ROW_AXES, 10, "3d Projection:"},
        {ROW_AXES, 175, "X axis:"},
        {ROW_AXES, 325, "Y axis:"},
        {ROW_AXES, 475, "Z axis:"},
        {ROW_PLANE, 10, "Map Poincare Plane:"},
        {ROW_IC, 10, "Init Conds:"},
    };
    for (const Label &l : LABELS)
        write_at(l.x, r.row[l.row], 7, l.text);
}

}  // namespace

// ---- number formats ----------------------------------------------------------

void format_cut_number(char *out, int size, double value, int width)
{
    if (size <= 0)
        return;
    char full[FIXED_TEXT_SIZE];
    int n = format_fixed(full, value);
    if (width >= 0 && n > width)
        n = width;
    if (n > size - 1)
        n = size - 1;
    std::memcpy(out, full, (size_t)n);
    out[n] = '\0';
}

// One coefficient after the first: its sign as " + " or " - " (tested on the
// float, as the plane is drawn) and its magnitude cut to 5 characters.
static void append_signed(char *out, double value, const char *unit)
{
    float f = float(value);
    // The sign is written apart and the magnitude follows, so -2.5 with unit "y" gives " -
    // 2.500y". Zero counts as positive.
    append(out, f >= 0 ? " + " : " - ");
    append_cut(out, std::fabs(f), 5);
    append(out, unit);
}

void format_plane_text(char *out, int size)
{
    char text[FIELD_TEXT_SIZE] = "";
    if (setup.plane_is_default) {
        copy_text(text, "Ax + By + Cz + D = 0  P");
    } else {
        append_cut(text, setup.plane_a, setup.plane_a < 0 ? 6 : 5);
        append(text, "x");
        append_signed(text, setup.plane_b, "y");
        append_signed(text, setup.plane_c, "z");
        append_signed(text, setup.plane_d, " = 0");
        append(text, setup.plane_direction == CROSSING_POSITIVE ? "  P" : "  N");
    }
    std::snprintf(out, size, "%s", text);
}

// ---- Set up panel --------------------------------------------------------------

void draw_setup_panel()
{
    if (!view_is_open(VIEW_SETUP))
        return;
    frame_view(VIEW_SETUP, 7, 0);
    select_view_text(VIEW_SETUP, 0);
    draw_setup_labels(setup_rows());
    show_equation_field();
    show_dimension_field();
    show_algorithm_field();
    show_parameters_field();
    show_time_start_field();
    show_time_end_field();
    show_step_field();
    show_jumps_field();
    show_axes_field();
    show_plane_field();
    show_ic_field();
}

void show_equation_field()
{
    if (!begin_field())
        return;
    const EquationRecord *e = current_record();
    replace_field(setup_field_texts.equation, X_EQUATION, setup_rows().row[ROW_EQUATION],
                  FIELD_COLOUR_NAME, e ? e->name : "");
}

void show_dimension_field()
{
    if (!begin_field())
        return;
    char text[FIELD_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%d", setup.dimension);
    replace_field(setup_field_texts.dimension, X_DIMENSION, setup_rows().row[ROW_EQUATION],
                  FIELD_COLOUR_NAME, text);
}

void show_algorithm_field()
{
    if (!begin_field())
        return;
    SetupFieldTexts &f = setup_field_texts;
    float y = setup_rows().row[ROW_EQUATION];
    if (is_algorithm(f.algorithm))
        write_at(X_ALGORITHM, y, 0, ALGORITHMS[f.algorithm].panel);
    if (!is_algorithm(setup.algorithm))
        return;
    write_at(X_ALGORITHM, y, FIELD_COLOUR_VALUE, ALGORITHMS[setup.algorithm].panel);
    f.algorithm = setup.algorithm;
}

void show_parameters_field()
{
    if (!begin_field())
        return;
    SetupFieldTexts &f = setup_field_texts;
    const SetupRows &r = setup_rows();
    bool big = setup.big_view == VIEW_SETUP;
    int rows = big ? 2 : 1;
    for (int i = 0; i < 2; ++i) {
        if (i < rows)
            write_at(X_PARAMETERS, r.row[ROW_PARAMETERS] - i * r.pitch, 0, f.parameters[i]);
        f.parameters[i][0] = '\0';
    }
    const EquationRecord *e = current_record();
    if (!e)
        return;
    for (int p = 0; p < MAX_PARAMETERS && e->parameters[p].letter != 0; ++p) {
        int row = p / PARAMETERS_PER_ROW;
        if (row >= rows)
            break;
        if (p % PARAMETERS_PER_ROW == 0)
            gk_text_move_to(X_PARAMETERS, r.row[ROW_PARAMETERS] - row * r.pitch);
        char name[3] = {e->parameters[p].letter, '=', '\0'};
        char value[FIELD_TEXT_SIZE] = "";
        append_cut(value, e->parameters[p].value, 6);
        append(value, " ");
        gk_set_text_colours(FIELD_COLOUR_NAME, 0);
        gk_text(name);
        gk_set_text_colours(FIELD_COLOUR_VALUE, 0);
        gk_text(value);
        append(f.parameters[row], name);
        append(f.parameters[row], value);
    }
}

static void show_number_field(char *remembered, float x, float y, const char *format, double value)
{
    char text[FIELD_TEXT_SIZE];
    // format must hold exactly one conversion for a double, since the value is passed on as it is.
    std::snprintf(text, sizeof text, format, value);
    replace_field(remembered, x, y, FIELD_COLOUR_VALUE, text);
}

void show_time_start_field()
{
    if (!begin_field())
        return;
    show_number_field(setup_field_texts.time_start, X_TIME_START, setup_rows().row[ROW_TIME], "%f",
                      setup.t_start);
}

void show_time_end_field()
{
    if (!begin_field())
        return;
    show_number_field(setup_field_texts.time_end, X_TIME_END, setup_rows().row[ROW_TIME], "%f",
                      setup.t_end);
}

void show_step_field()
{
    if (!begin_field())
        return;
    show_number_field(setup_field_texts.step, X_STEP, setup_rows().row[ROW_STEP], "%4.8f",
                      setup.step_size);
}

void show_jumps_field()
{
    if (!begin_field())
        return;
    char text[FIELD_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%d", (int)setup.jumps_per_plot);
    replace_field(setup_field_texts.jumps, X_JUMPS, setup_rows().row[ROW_STEP], FIELD_COLOUR_VALUE,
                  text);
}

void show_axes_field()
{
    if (!begin_field())
        return;
    float y = setup_rows().row[ROW_AXES];
    const int axis[3] = {setup.axis_x, setup.axis_y, setup.axis_z};
    for (int a = 0; a < 3; ++a) {
        char *remembered = setup_field_texts.axes[a];
        write_at(X_AXIS[a], y, 0, remembered);
        // Y needs dimension 2, Z dimension 3; a hidden axis stays erased.
        if (setup.dimension <= a)
            continue;
        char text[FIELD_TEXT_SIZE];
        std::snprintf(text, sizeof text, "x%d", axis[a]);
        write_at(X_AXIS[a], y, FIELD_COLOUR_VALUE, text);
        copy_text(remembered, text);
    }
}

void show_plane_field()
{
    if (!begin_field())
        return;
    char text[FIELD_TEXT_SIZE];
    format_plane_text(text, sizeof text);
    replace_field(setup_field_texts.plane, X_PLANE, setup_rows().row[ROW_PLANE], FIELD_COLOUR_VALUE,
                  text);
}

// Of an old text about to be erased, each character that the next text
// draws again in its place becomes a space: drawing a character sets every
// pixel that erasing it clears, so that erasing changes nothing the drawing
// leaves. Only while the space glyph is blank, so that erasing a space
// changes nothing at all.
static void keep_redrawn(char *old, const char *next)
{
    static const uint8_t BLANK[8] = {};
    if (std::memcmp(gk_font[uint8_t(' ')], BLANK, sizeof BLANK) != 0)
        return;
    for (; *old && *next; ++old, ++next)
        if (*old == *next)
            *old = ' ';
}

void show_ic_field()
{
    if (!begin_field())
        return;
    SetupFieldTexts &f = setup_field_texts;
    const SetupRows &r = setup_rows();
    const int sets = setup.ic_count < MAX_IC_SETS ? setup.ic_count : MAX_IC_SETS;
    const int dimension = setup.dimension < MAX_DIMENSION ? setup.dimension : MAX_DIMENSION;
    char rows[MAX_IC_SETS][FIELD_TEXT_SIZE] = {};
    for (int k = 0; k < sets; ++k)
        for (int i = 0; i < dimension; ++i) {
            append_cut(rows[k], setup.ic_table[k][i], 6);
            append(rows[k], "  ");
        }
    // Every old row is erased before any new one is drawn, as rows of a
    // small panel may share pixels.
    for (int k = 0; k < MAX_IC_SETS; ++k) {
        keep_redrawn(f.initial_conditions[k], rows[k]);
        write_at(X_IC, r.row[ROW_IC] - k * r.pitch, 0, f.initial_conditions[k]);
    }
    for (int k = 0; k < MAX_IC_SETS; ++k) {
        std::memcpy(f.initial_conditions[k], rows[k], FIELD_TEXT_SIZE);
        // Rows below a half slot fall outside the viewport and are skipped.
        if (k < sets)
            write_at(X_IC, r.row[ROW_IC] - k * r.pitch, FIELD_COLOUR_VALUE, rows[k]);
    }
}

// ---- list panels -----------------------------------------------------------------

void draw_list_panel(int kind)
{
    if (kind != VIEW_LAST_XI && kind != VIEW_VALUES_POINCARE)
        return;
    if (!view_is_open(kind))
        return;
    bool big = setup.big_view != VIEW_NONE;
    float spacing = big ? 25.0f : 40.0f;
    frame_view(kind, 7, 0);
    select_view_text(kind, 0);
    float title_y = big ? 420.0f : 409.0f;
    write_at(4, title_y, 15, kind == VIEW_LAST_XI ? "LAST Xi:" : "VALUES POINCARE:");
    float header_y = title_y - (spacing + (big ? 15.0f : 7.0f));
    write_at(20, header_y, 7,
             kind == VIEW_LAST_XI ? "IC    Time           X          Y           Z   "
                                  : "IC    Time           X          Y      ");
    list_panel_cursor.x = 20.0f;
    list_panel_cursor.y = header_y - spacing;
    list_panel_cursor.spacing = spacing;
}

// "   %9f" cut to 12 characters, appended to out (of FIELD_TEXT_SIZE).
static void append_column(char *out, double value)
{
    char piece[64];
    std::snprintf(piece, sizeof piece, "   %9f", value);
    // The format yields at least 3 + 9 = 12 characters, so this index lies within the text. 1.5
    // fits exactly, while 123.456 loses its last decimal; the columns stay aligned either way.
    piece[12] = '\0';
    append(out, piece);
}

void write_list_row(float x, float y, int k, double t, const double *columns, int count)
{
    // Sets the position but no colour, so the caller chooses the text colours first. The pieces
    // then follow one another on the line, with the set number counted from 1.
    gk_text_move_to(x, y);
    char text[FIELD_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%d", k + 1);
    gk_text(text);
    text[0] = '\0';
    append_column(text, t);
    gk_text(text);
    text[0] = '\0';
    for (int c = 0; c < count; ++c)
        append_column(text, columns[c]);
    gk_text(text);
}

void add_last_xi_row(int k, double t, const double *coordinates, int32_t remaining)
{
    if (!view_is_open(VIEW_LAST_XI) || !coordinates)
        return;
    if (setup.big_view != VIEW_LAST_XI && remaining >= 8)
        return;
    select_view_text(VIEW_LAST_XI, GK_NO_COLOUR);
    gk_set_text_colours(3, 0);

    bool picture = setup.rotated == 1;
    const int axis[3] = {setup.axis_x, setup.axis_y, setup.axis_z};
    double columns[3];
    int count = 0;
    for (; count < 3 && count < setup.dimension; ++count)
        columns[count] = picture ? coordinates[count] : axis_coordinate(coordinates, axis[count]);
    write_list_row(list_panel_cursor.x, list_panel_cursor.y, k, t, columns, count);
    list_panel_cursor.y -= list_panel_cursor.spacing;
}

// ---- Equation panel ---------------------------------------------------------------

void draw_equation_panel()
{
    if (!view_is_open(VIEW_EQUATION))
        return;
    bool big = setup.big_view == VIEW_EQUATION;
    frame_view(VIEW_EQUATION, 7, 0);
    select_view_text(VIEW_EQUATION, 0);
    float title_y = big ? 415.0f : 411.0f;
    write_at(4, title_y, 15, "EQUATION:");
    if (!load_equation_text())
        return;
    // The message of a failed load moves the kernel elsewhere; a success
    // leaves the panel selected.
    float y = title_y - (big ? 32.0f : 35.0f);
    float pitch = big ? 28.0f : 40.0f;
    for (int i = 0; i < TEXT_LINES; ++i, y -= pitch)
        if (equation_text[i][0])
            write_at(10, y, 7, equation_text[i]);
}
