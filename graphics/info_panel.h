// A panel of text lines laid over the view area (an equilibrium's whole
// result, the Lyapunov exponents), the screen saved first so that closing
// the panel gives it back pixel for pixel. Draws only; callers read keys.
#pragma once

constexpr int INFO_LINE_SIZE = 70;  // characters that fit across, with the NUL
constexpr int INFO_MAX_LINES = 34;  // lines that fit down the view area

struct InfoLine {
    int colour;
    char text[INFO_LINE_SIZE];
};

struct InfoPanel {
    int count = 0;
    InfoLine lines[INFO_MAX_LINES];
};

// Appends a printf-style line in colour; a line past INFO_MAX_LINES is
// dropped and one longer than the panel is cut.
void add_info_line(InfoPanel &panel, int colour, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// "name (a = 1 b = 2)": the current equation with its parameters.
void format_equation_title(char *out, int size);

// Saves the screen, then draws the panel's lines over the view area.
void open_info_panel(const InfoPanel &panel);
// The screen as it was when the panel opened.
void close_info_panel();
