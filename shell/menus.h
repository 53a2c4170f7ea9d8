// The three menus NUMERICS, UTILITIES and VISUALAID and the loop that moves
// between them. Each menu is a table of rows: key, button, command, after-rule.
#pragma once

enum MenuId { MENU_NUMERICS = 1, MENU_UTILITIES = 2, MENU_VISUALAID = 3, MENU_LEAVE = 4 };

int numerics_menu();
int utilities_menu();
int visualaid_menu();
// Runs menus from NUMERICS until one returns MENU_LEAVE.
void menu_loop();
