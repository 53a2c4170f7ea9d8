// The help F1 shows at "Make a choice: ": a line per command of the current
// menu (key, name, what it does or asks), the equations of the current
// dimension and kind with how to reach the others, and the mouse. Laid over
// the view area and taken away again without a trace.
#pragma once

// One command of a menu as the help lists it.
struct HelpCommand {
    char key;          // upper case, as the menu table holds it
    const char *name;  // the command's label
    const char *text;  // what it does or asks
};

constexpr int HELP_LINE_SIZE = 72;  // characters of a line, with the NUL
constexpr int HELP_MAX_LINES = 34;  // lines that fit in the view area, with the gaps

enum HelpLineKind { HELP_TITLE, HELP_COMMAND, HELP_HEADING, HELP_NAMES, HELP_NOTE };

struct HelpLine {
    HelpLineKind kind;
    char text[HELP_LINE_SIZE];
};

// The help of menu (a MenuId) with its commands in table order, into lines
// (HELP_MAX_LINES of them); the number of lines.
// Command lines are the key, two blanks, the name in 11 columns, the text.
int menu_help_lines(int menu, const HelpCommand *commands, int count, HelpLine *lines);

// The baseline of each of those lines, in device pixels from the top of the
// view area: a little room is left between the title, the commands, the
// equations and the notes.
void help_baselines(const HelpLine *lines, int count, int *baselines);

// Shows that help, waits for one key (both codes of an extended one), and
// puts the screen back exactly as it was. The key is used up.
void show_menu_help(int menu, const HelpCommand *commands, int count);
