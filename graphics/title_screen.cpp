// The title screen: the program's name in large shadowed letters and its
// version mark, left on the screen until the start-up screen replaces it.
#include "graphics/title_screen.h"

#include "graphics/kernel/backend.h"
#include "graphics/kernel/gk.h"

constexpr int TITLE_PAUSE_MS = 1500;

static void draw_name(float x, float y, int colour)
{
    gk_set_text_colours(colour, 0);
    gk_text_move_to(x, y);
    gk_text("KALIVO");
}

void show_title_screen()
{
    gk_set_viewport(0.01f, 0.01f, 0.99f, 0.99f, 3, 0);
    gk_set_world(0, 0, 640, 350);
    gk_set_text_style(1, 1, 0, 0);
    gk_set_text_colours(7, 0);
    gk_set_text_cursor(1, 1, 0);

    gk_set_text_style(12, 6, 0, 0);
    draw_name(172, 230, 7);
    draw_name(170, 228, 14);
    draw_name(168, 226, 7);

    gk_set_text_style(1, 1, 0, 0);
    gk_set_text_colours(15, 0);
    gk_text_move_to(562, 8);
    gk_text("(v1.1n)");

    if (current_backend)
        current_backend->pause(TITLE_PAUSE_MS);
}
