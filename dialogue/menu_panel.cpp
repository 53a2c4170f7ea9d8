// The MenuPanel along the left edge: buttons 16 pixels high with their
// labels, the red marks of a running command and the "Tog" toggle marks.
#include "dialogue/menu_panel.h"

#include "graphics/kernel/gk.h"
#include "shell/records/setup_state.h"

// The flag each VISUALAID toggle button shows.
static int toggle_state(int index)
{
    // An index outside the five toggles ends at 0, the same answer as a toggle that is off.
    switch (index) {
    case TOGGLE_BODY: return setup.body_rotations_on;
    case TOGGLE_AXES: return setup.axes_on;
    case TOGGLE_ROTATION_AXES: return setup.rotation_axes_on;
    case TOGGLE_FLASH: return setup.flash_on;
    case TOGGLE_PERSPECTIVE: return setup.perspective_on;
    }
    return 0;
}

static void button_frame(int index)
{
    // Button k covers rows 16k to 16k + 15, so button 2 spans 32 to 47 and neighbours never share
    // a row.
    gk_box(0, 16 * index, 75, 16 * index + 15);
}

void draw_menu_panel(int count, const char *const labels[], PanelStyle style)
{
    gk_set_viewport(0.0f, 0.001f, 0.12f, 0.936f, GK_NO_COLOUR, 0);
    gk_device_coords();
    gk_set_colour(7);
    gk_set_text_style(1, 1, 0, 0);
    gk_set_text_cursor(1, 1, 0);
    if (count > MAX_BUTTONS)
        count = MAX_BUTTONS;
    int label_colour = style == PANEL_LIST ? 14 : 7;
    for (int k = 0; k < count; k++) {
        button_frame(k);
        gk_set_text_colours(label_colour, 0);
        gk_text_move_to(3, 16 * k + 11);
        gk_text(labels[k]);
        if (style == PANEL_VISUALAID && k >= FIRST_TOGGLE && k <= LAST_TOGGLE) {
            gk_set_text_colours(toggle_state(k) ? 4 : 7, 0);
            gk_text("Tog");
        }
        if (style != PANEL_LIST && labels[k][0]) {
            char first[2] = {labels[k][0], 0};
            gk_set_text_colours(k == 12 || k == 13 ? 9 : 14, 0);
            gk_text_move_to(3, 16 * k + 11);
            gk_text(first);
        }
    }
}

void mark_button(int index, int on)
{
    gk_set_viewport(0.0f, 0.0f, 0.24f, 0.92f, GK_NO_COLOUR, GK_NO_COLOUR);
    gk_device_coords();
    gk_set_colour(on == 1 ? 4 : 0);
    gk_box(1, 16 * index + 1, 74, 16 * index + 14);
    button_frame(index);
    if (on != 1) {
        gk_set_colour(7);
        button_frame(index);
        button_frame(index);
    }
}

void show_toggle(int index, int on)
{
    gk_set_viewport(0.0f, 0.0f, 0.12f, 0.95f, GK_NO_COLOUR, GK_NO_COLOUR);
    gk_device_coords();
    gk_set_text_style(1, 1, 0, 0);
    gk_set_text_cursor(1, 1, 0);
    gk_set_text_colours(on ? 4 : 7, 0);
    gk_text_move_to(51, 16 * index + 11);
    gk_text("Tog");
}
