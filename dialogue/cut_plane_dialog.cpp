// The Map Poinc dialog. Reads answers through the validated readers; the
// plane takes effect at the next Go, when the Poincare start uses it.
#include "dialogue/cut_plane_dialog.h"

#include <cstdio>

#include "dialogue/console/input.h"
#include "dialogue/console/prompt_line.h"
#include "graphics/text_panels.h"
#include "shell/records/setup_state.h"

static void ask_coefficient(char letter, double *value)
{
    char prompt[64];
    std::snprintf(prompt, sizeof prompt, "Enter %c (%f): ", letter, *value);
    // An empty answer keeps the value shown in the prompt; a refused number is asked for again
    // inside ask_double.
    ask_double(prompt, value, -1000.0, 1000.0);
}

static void ask_direction()
{
    for (;;) {
        char prompt[64];
        std::snprintf(prompt, sizeof prompt, "Enter n or p for direction (%c): ",
                      setup.plane_direction == CROSSING_NEGATIVE ? 'N' : 'P');
        char answer[2] = {};
        if (!read_prompt(prompt, answer, 1))
            return;
        if (answer[0] == 'n' || answer[0] == 'N') {
            setup.plane_direction = CROSSING_NEGATIVE;
            return;
        }
        if (answer[0] == 'p' || answer[0] == 'P') {
            setup.plane_direction = CROSSING_POSITIVE;
            return;
        }
        show_message("Enter 'n' or 'p' for neg/pos direction!");
    }
}

void enter_cut_plane()
{
    for (;;) {
        // Set before the questions, so the plane counts as the user's own even when every answer
        // is Enter.
        setup.plane_is_default = 0;
        ask_coefficient('A', &setup.plane_a);
        ask_coefficient('B', &setup.plane_b);
        ask_coefficient('C', &setup.plane_c);
        ask_coefficient('D', &setup.plane_d);
        // A, B and C form the normal of the plane, and with all three 0 there is none. D may be 0:
        // the plane then passes through the origin. The refused zeros are already in setup, so the
        // next round offers them as the current values and Enter throughout is refused again.
        if (setup.plane_a != 0.0 || setup.plane_b != 0.0 || setup.plane_c != 0.0)
            break;
        show_message("A, B, C can't be all 0, try again!");
    }
    ask_direction();
    show_plane_field();
}
