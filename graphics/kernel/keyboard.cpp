// The console keyboard over the current back-end, and what happens when no
// key will ever come again. Knows no back-end type and no SDL.
#include "graphics/kernel/keyboard.h"

#include <signal.h>

#include <cstdlib>
#include <initializer_list>

#include "graphics/kernel/backend.h"

Backend *current_backend = nullptr;
volatile std::sig_atomic_t kb_stop_requested = 0;

static void request_stop(int)
{
    kb_stop_requested = 1;
}

void kb_catch_stop_signals()
{
    for (int signal : {SIGTERM, SIGINT}) {
        struct sigaction now;
        if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL)
            continue;
        struct sigaction stop = {};
        stop.sa_handler = request_stop;
        sigemptyset(&stop.sa_mask);
        sigaction(signal, &stop, nullptr);
    }
}

static void exit_quietly()
{
    std::exit(0);
}

static void (*end_handler)() = exit_quietly;

int kb_read_key()
{
    int key = kb_stop_requested ? KEY_NONE
              : current_backend ? current_backend->read_key()
                                : KEY_NONE;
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
