// The MenuPanel: a column of labelled buttons along the left edge showing
// the current menu or a list to choose from.
#pragma once

constexpr int MAX_BUTTONS = 20;

// style 0 lists (yellow labels), 1 NUMERICS and lists, 2 UTILITIES,
// 3 VISUALAID (with "Tog" marks on buttons 7..11).
void draw_menu_panel(int count, const char *const labels[], int style);
void mark_button(int index, int on);
void show_toggle(int index, int on);
