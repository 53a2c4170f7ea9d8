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

// The look of a panel: a list's yellow labels, or a menu's (the menus'
// numbers): NUMERICS (and the lists of the setup dialogs), UTILITIES, and
// VISUALAID with "Tog" marks on the toggle buttons.
enum PanelStyle { PANEL_LIST = 0, PANEL_NUMERICS = 1, PANEL_UTILITIES = 2, PANEL_VISUALAID = 3 };
void draw_menu_panel(int count, const char *const labels[], PanelStyle style);
void mark_button(int index, int on);
void show_toggle(int index, int on);
