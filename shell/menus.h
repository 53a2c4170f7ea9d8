// The three menus NUMERICS, UTILITIES and VISUALAID and the loop that moves
// between them. Each menu is a table of rows: label, key, command,
// after-rule, help text.
#pragma once

#include "shell/menu_help.h"

enum MenuId { MENU_NUMERICS = 1, MENU_UTILITIES = 2, MENU_VISUALAID = 3, MENU_LEAVE = 4 };

struct MenuRow {
    const char *label;  // the button's label
    char key;           // the label's first character, upper case; lower case selects it too
    int (*run)();       // the next MenuId, or 0 to stay in the menu
    unsigned flags;     // what happens around the command (menus.cpp)
    const char *help;   // what the command does or asks, as the F1 help lists it
};

// The rows of a menu (MenuId), buttons first in button order; nullptr and
// *count 0 for another number.
const MenuRow *menu_rows(int menu, int *count);

int numerics_menu();
int utilities_menu();
int visualaid_menu();
// The most commands a menu has (rows with and without buttons).
constexpr int MAX_MENU_ROWS = 24;
// The commands of a menu (MenuId) in table order, as the F1 help lists them, into
// commands (max of them); their number, 0 for another menu.
int menu_commands(int menu, HelpCommand *commands, int max);
// Runs menus from NUMERICS until one returns MENU_LEAVE.
void menu_loop();
