// The MenuPanel: a column of labelled buttons along the left edge showing
// the current menu or a list to choose from.
#pragma once

constexpr int MAX_BUTTONS = 20;

// The VISUALAID toggle buttons, by button index; each shows a "Tog" mark.
enum ToggleButton {
    TOGGLE_BODY = 7,
    TOGGLE_AXES = 8,
    TOGGLE_ROTATION_AXES = 9,
    TOGGLE_FLASH = 10,
    TOGGLE_PERSPECTIVE = 11,
};
constexpr int FIRST_TOGGLE = TOGGLE_BODY, LAST_TOGGLE = TOGGLE_PERSPECTIVE;

// style 0 lists (yellow labels), 1 NUMERICS and lists, 2 UTILITIES,
// 3 VISUALAID (with "Tog" marks on the toggle buttons).
void draw_menu_panel(int count, const char *const labels[], int style);
void mark_button(int index, int on);
void show_toggle(int index, int on);
