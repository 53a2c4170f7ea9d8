// The console keyboard over the current back-end, and what happens when no
// key will ever come again. Knows no back-end type and no SDL.
#include "graphics/kernel/keyboard.h"

#include <cstdlib>

#include "graphics/kernel/backend.h"

Backend *current_backend = nullptr;

static void exit_quietly()
{
    std::exit(0);
}

static void (*end_handler)() = exit_quietly;

int kb_read_key()
{
    int key = current_backend ? current_backend->read_key() : KEY_NONE;
    if (key != KEY_NONE)
        return key;
    end_handler();
    // A handler that returns has nowhere to send the program but out.
    std::exit(0);
}

void kb_click_position(int *x, int *y)
{
    *x = current_backend ? current_backend->click_x : 0;
    *y = current_backend ? current_backend->click_y : 0;
}

void kb_drag_end(int *x, int *y)
{
    *x = current_backend ? current_backend->drag_x : 0;
    *y = current_backend ? current_backend->drag_y : 0;
}

void kb_set_end_handler(void (*handler)())
{
    end_handler = handler ? handler : exit_quietly;
}
