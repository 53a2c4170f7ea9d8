// The F1 help: the lines of the three menus' commands, the equations of the
// current dimension and kind, and the drawing over the view area. The
// commands and their texts come from the menus' rows, handed in by the loop.
#include "shell/menu_help.h"

#include <cstdio>
#include <cstring>

#include "dialogue/equation_dialog.h"
#include "equations/records/equation_table.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/keyboard.h"
#include "graphics/layout.h"
#include "shell/function_keys.h"
#include "shell/menus.h"
#include "shell/records/setup_state.h"

namespace {

// Indexed by MenuId.
const char *const MENU_NAMES[] = {"", "NUMERICS", "UTILITIES", "VISUALAID"};
static_assert(sizeof MENU_NAMES / sizeof MENU_NAMES[0] == MENU_VISUALAID + 1, "a name per menu");

// Lines being filled in an array the caller owns, which must have room for HELP_MAX_LINES; count
// is also the index of the next free line.
struct LineList {
    HelpLine *lines;
    int count = 0;
};

void add_line(LineList &l, HelpLineKind kind, const char *text)
{
    // Lines beyond the array are dropped silently, so add_equation_names has to hold back room for
    // the notes that follow it.
    if (l.count >= HELP_MAX_LINES)
        return;
    HelpLine &line = l.lines[l.count++];
    line.kind = kind;
    // A text longer than HELP_LINE_SIZE - 1 characters is cut here and still ends in a NUL.
    std::snprintf(line.text, sizeof line.text, "%s", text);
}

// The closing lines: how to reach other equations, the mouse, the way out.
// The keys D and A are NUMERICS' only: elsewhere they are Dir Field,
// Ad/DelEqn and Axes-.
const char *const OTHER_EQUATIONS_NOTE[] = {
    "Other dimensions: Dimension (D); maps or flows: Algorithm (A).",
    "Other dimensions: Dimension; maps or flows: Algorithm (in NUMERICS).",
};
const char *const CLOSING_NOTES[] = {
    "Mouse in PhasePort or Cut Plane: left click runs an orbit from",
    "there, right click finds the nearest equilibrium (S in a saddle's",
    "panel: separatrices), a left drag sets the window and runs Go.",
    "The F3 diagram's strip: each column's largest Lyapunov exponent.",
    "Any key returns to the menu.",
};
constexpr int CLOSING_LINES = 1 + (int)(sizeof CLOSING_NOTES / sizeof CLOSING_NOTES[0]);
// The function keys, the same in every menu, after the menu's own
// commands: two to a line, each in its column.
constexpr int FUNCTION_KEY_COLUMN = 35;

void add_function_keys(LineList &l)
{
    int count = 0;
    const FunctionKey *keys = function_keys(&count);
    for (int i = 0; i < count; i += 2) {
        char text[HELP_LINE_SIZE];
        std::snprintf(text, sizeof text, "%s %-*s", keys[i].name,
                      FUNCTION_KEY_COLUMN - 1 - (int)std::strlen(keys[i].name), keys[i].help);
        if (i + 1 < count) {
            size_t used = std::strlen(text);
            std::snprintf(text + used, sizeof text - used, "%s %s", keys[i + 1].name,
                          keys[i + 1].help);
        } else {
            text[std::strlen(text) - 1] = '\0';
        }
        add_line(l, HELP_NOTE, text);
    }
}
const char STAIRS_NOTE[] = "The cobweb needs the 1d Stairs view open: TwoViews or Big View.";
constexpr int NAMES_PER_LINE = 6;

// Names of the equations of the current dimension and kind, six to a line,
// as many lines as leave room for the closing notes.
void add_equation_names(LineList &l)
{
    static EquationPages pages;  // process-wide: no allocation per help
    int n = collect_equation_pages(pages, setup.dimension, setup.algorithm);
    char text[HELP_LINE_SIZE];
    std::snprintf(text, sizeof text, "Equations of dimension %d, %s:", setup.dimension,
                  is_map() ? "maps (Difference)" : "flows (Euler, ImpEuler, R-K)");
    add_line(l, HELP_HEADING, text);
    if (n == 0)
        add_line(l, HELP_NAMES, "none");
    int room = HELP_MAX_LINES - CLOSING_LINES - l.count;
    for (int first = 0; first < n && room > 0; first += NAMES_PER_LINE, room--) {
        if (room == 1 && first + NAMES_PER_LINE < n) {
            std::snprintf(text, sizeof text, "... and %d more", n - first);
            add_line(l, HELP_NAMES, text);
            break;
        }
        text[0] = '\0';
        for (int k = first; k < n && k < first + NAMES_PER_LINE; k++) {
            size_t used = std::strlen(text);
            std::snprintf(text + used, sizeof text - used, "%-11s",
                          equation_table[pages.index[k]].name);
        }
        add_line(l, HELP_NAMES, text);
    }
}

// Text colours of the help's parts.
constexpr int TITLE_COLOUR = 15, KEY_COLOUR = 14, NAME_COLOUR = 15, TEXT_COLOUR = 7,
              NAMES_COLOUR = 3;
constexpr int LEFT = 84, FIRST_BASELINE = 11, LINE_PITCH = 9, SECTION_GAP = 4;
// Widths of the key part (the key and two blanks) and of the name part of a command line.
// menu_help_lines formats with them and draw_line cuts by them, so both must keep to the same
// layout.
constexpr int KEY_COLUMNS = 3, NAME_COLUMNS = 11;

// Draws up to length characters of text, starting at column from, in one colour. Columns are 8
// pixels wide: the name part at column 3 starts at x = 84 + 24 = 108, the text at column 14 at x =
// 196.
void draw_part(const char *text, int from, int length, int colour, int y)
{
    // Zeroed, so the copied characters are followed by a NUL. This holds because a help line has
    // at most 71 characters before its own NUL.
    char part[HELP_LINE_SIZE] = {};
    int size = (int)std::strlen(text);
    // A line that ends before this part has nothing to draw; without this test the length copied
    // below could turn negative.
    if (from >= size)
        return;
    std::memcpy(part, text + from, (size_t)(length < size - from ? length : size - from));
    gk_set_text_colours(colour, 0);
    gk_text_move_to((float)(LEFT + 8 * from), (float)y);
    gk_text(part);
}

// last: the line that says how to leave, in the key colour.
void draw_line(const HelpLine &line, int y, bool last)
{
    switch (line.kind) {
    case HELP_COMMAND:
        draw_part(line.text, 0, KEY_COLUMNS, KEY_COLOUR, y);
        draw_part(line.text, KEY_COLUMNS, NAME_COLUMNS, NAME_COLOUR, y);
        draw_part(line.text, KEY_COLUMNS + NAME_COLUMNS, HELP_LINE_SIZE, TEXT_COLOUR, y);
        break;
    case HELP_TITLE:
    case HELP_HEADING: draw_part(line.text, 0, HELP_LINE_SIZE, TITLE_COLOUR, y); break;
    case HELP_NAMES: draw_part(line.text, 0, HELP_LINE_SIZE, NAMES_COLOUR, y); break;
    case HELP_NOTE:
        draw_part(line.text, 0, HELP_LINE_SIZE, last ? KEY_COLOUR : TEXT_COLOUR, y);
        break;
    }
}

}  // namespace

int menu_help_lines(int menu, const HelpCommand *commands, int count, HelpLine *lines)
{
    LineList l{lines};
    char text[HELP_LINE_SIZE];
    std::snprintf(text, sizeof text, "%s: keys at \"Make a choice: \"",
                  menu >= MENU_NUMERICS && menu <= MENU_VISUALAID ? MENU_NAMES[menu] : "");
    add_line(l, HELP_TITLE, text);
    for (int i = 0; i < count; i++) {
        const char *name = commands[i].name ? commands[i].name : "";
        std::snprintf(text, sizeof text, "%c  %-*.*s%s", commands[i].key, NAME_COLUMNS,
                      NAME_COLUMNS - 1, name, commands[i].text ? commands[i].text : "");
        add_line(l, HELP_COMMAND, text);
    }
    add_function_keys(l);
    if (menu == MENU_UTILITIES)
        add_line(l, HELP_NOTE, STAIRS_NOTE);
    add_equation_names(l);
    add_line(l, HELP_NOTE, OTHER_EQUATIONS_NOTE[menu == MENU_NUMERICS ? 0 : 1]);
    for (const char *note : CLOSING_NOTES)
        add_line(l, HELP_NOTE, note);
    return l.count;
}

void help_baselines(const HelpLine *lines, int count, int *baselines)
{
    int y = FIRST_BASELINE;
    for (int i = 0; i < count; i++) {
        // A little room between the title, the commands, the equations and the notes.
        if (i > 0 && lines[i].kind != lines[i - 1].kind && lines[i].kind != HELP_NAMES)
            y += SECTION_GAP;
        baselines[i] = y;
        y += LINE_PITCH;
    }
}

void show_menu_help(int menu, const HelpCommand *commands, int count)
{
    static HelpLine lines[HELP_MAX_LINES];
    int n = menu_help_lines(menu, commands, count, lines);
    gk_save_screen();
    const ScreenRect &r = VIEW_AREA_RECT;
    gk_set_viewport(r.x1, r.y1, r.x2, r.y2, 7, 0);
    gk_device_coords();
    gk_set_text_style(1, 1, 0, 0);
    gk_set_text_cursor(1, 1, 0);
    int baselines[HELP_MAX_LINES];
    help_baselines(lines, n, baselines);
    for (int i = 0; i < n; i++)
        draw_line(lines[i], baselines[i], i == n - 1);
    if (kb_read_key() == 0)
        kb_read_key();
    gk_restore_screen();
}
