// The setup dialogs other than the Equation dialog: each asks through the
// validated readers, changes SetupState or parameter values, and redraws the
// Set up fields and view labels that show them. Computes nothing.
#include "dialogue/setup_dialogs.h"

#include <cctype>
#include <cstdio>

#include "dialogue/console/input.h"
#include "dialogue/console/prompt_line.h"
#include "dialogue/equation_switch.h"
#include "dialogue/menu_panel.h"
#include "equations/records/equation_table.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/text_panels.h"
#include "shell/records/setup_state.h"

// Room for the longest prompt: a fixed text and one "%f" of a value up to 1e7.
constexpr int PROMPT_SIZE = 96;

void dimension_dialog()
{
    int n = setup.dimension;
    char prompt[PROMPT_SIZE];
    std::snprintf(prompt, sizeof prompt, "Enter dimension (%d): ", setup.dimension);
    if (!ask_int(prompt, &n, 1, MAX_DIMENSION))
        return;
    if (n == setup.dimension &&
        equation_fits(setup.current_equation, setup.dimension, setup.algorithm))
        return;
    int e = first_fitting_equation(n, setup.algorithm);
    if (e < 0) {
        show_no_equations(n, setup.algorithm);
        return;
    }
    setup.dimension = n;
    switch_equation(e, SWITCH_DIMENSION, setup.algorithm);
}

void parameter_dialog()
{
    EquationRecord &eq = equation_table[setup.current_equation];
    int count = parameter_count(eq);
    if (count == 0) {
        show_message_f("There are no parameters for %s!", eq.name);
        return;
    }
    char letters[MAX_PARAMETERS][2] = {};
    const char *labels[MAX_PARAMETERS];
    for (int k = 0; k < count; k++) {
        letters[k][0] = eq.parameters[k].letter;
        labels[k] = letters[k];
    }
    draw_menu_panel(count, labels, PANEL_LIST);

    char answer[2];
    while (read_prompt("Pick a parameter or press <ENTER>: ", answer, 1)) {
        int k = 0;
        while (k < count && eq.parameters[k].letter != answer[0])
            k++;
        if (k == count) {
            show_message("No such parameter -- try again!");
            continue;
        }
        mark_button(k, 1);
        char prompt[PROMPT_SIZE];
        std::snprintf(prompt, sizeof prompt, "Enter value of %c (%f): ", eq.parameters[k].letter,
                      eq.parameters[k].value);
        if (ask_double(prompt, &eq.parameters[k].value, -1e6, 1e6))
            show_parameters_field();
        mark_button(k, 0);
    }
}

void time_dialog()
{
    char prompt[PROMPT_SIZE];
    std::snprintf(prompt, sizeof prompt, "Enter start time (%f): ", setup.t_start);
    if (ask_double(prompt, &setup.t_start, -TIME_LIMIT, TIME_LIMIT))
        show_time_start_field();
    std::snprintf(prompt, sizeof prompt, "Enter end time (%f): ", setup.t_end);
    if (ask_double(prompt, &setup.t_end, -TIME_LIMIT, TIME_LIMIT))
        show_time_end_field();
    setup.xi_time_origin = setup.t_start;
}

void step_dialog()
{
    if (is_map()) {
        show_message("Step size = 1 for difference Algorithm!");
        return;
    }
    char prompt[PROMPT_SIZE];
    std::snprintf(prompt, sizeof prompt, "Enter step size (%f): ", setup.step_size);
    double h = setup.step_size;
    while (ask_double(prompt, &h, -100, 100)) {
        if (h == 0) {
            show_message("Step size cannot be 0!");
            continue;
        }
        setup.step_size = h;
        show_step_field();
        return;
    }
}

void initconds_dialog()
{
    int s = 0;
    for (;;) {
        for (int i = 0; i < setup.dimension; i++) {
            char prompt[PROMPT_SIZE];
            std::snprintf(prompt, sizeof prompt, "Enter x%d (%f): ", i + 1, setup.ic_table[s][i]);
            ask_double(prompt, &setup.ic_table[s][i], -1e6, 1e6);
        }
        s++;
        if (s == MAX_IC_SETS || !ask_yes_no("Another set of Initial Conditions? (y or n)"))
            break;
    }
    setup.ic_count = s;
    show_ic_field();
}

// The algorithm whose button starts with key (either case), or -1.
static int algorithm_for_key(char key)
{
    // Only the key is raised to upper case, so a button is found only if its first character is
    // not a lower-case letter; if two share one, the lower index wins. The cast matters because
    // toupper is undefined for negative char values.
    for (int a = 0; a < ALGORITHM_COUNT; a++)
        if (std::toupper((unsigned char)key) == ALGORITHMS[a].button[0])
            return a;
    return -1;
}

void algorithm_dialog()
{
    const char *buttons[ALGORITHM_COUNT];
    for (int a = 0; a < ALGORITHM_COUNT; a++)
        buttons[a] = ALGORITHMS[a].button;
    draw_menu_panel(ALGORITHM_COUNT, buttons, PANEL_NUMERICS);
    char prompt[PROMPT_SIZE];
    std::snprintf(prompt, sizeof prompt,
                  "Select algorithm (%s): ", ALGORITHMS[setup.algorithm].button);
    char answer[2];
    int chosen = -1;
    if (read_prompt(prompt, answer, 1))
        chosen = algorithm_for_key(answer[0]);
    if (chosen >= 0) {
        mark_button(chosen, 1);
        int old = setup.algorithm;
        setup.algorithm = chosen;
        if (is_map_algorithm(old) != is_map_algorithm(chosen)) {
            int e = first_fitting_equation(setup.dimension, chosen);
            if (e >= 0) {
                switch_equation(e, SWITCH_ALGORITHM, old);
            } else {
                show_no_equations(setup.dimension, chosen);
                setup.algorithm = old;
            }
        }
    }
    show_algorithm_field();
    if (is_map()) {
        setup.step_size = 1.0;
        show_step_field();
    }
}

void jumps_dialog()
{
    char prompt[PROMPT_SIZE];
    std::snprintf(prompt, sizeof prompt, "Enter jumps per plot (%d): ", (int)setup.jumps_per_plot);
    // ask_int writes through an int pointer, so the answer passes through a local and is stored
    // only when the reader returns non-zero.
    int j = setup.jumps_per_plot;
    if (ask_int(prompt, &j, 1, 1000000)) {
        setup.jumps_per_plot = j;
        show_jumps_field();
    }
}

// Range of every window limit.
constexpr double WINDOW_LIMIT = 1e6;

// One axis of the WindoSize dialog into the copies *lo and *hi: the maximum
// is asked until it lies above the minimum. axis is 'x', 'y' or 'z'.
static void ask_window_axis(char axis, double shown_min, double shown_max, double *lo, double *hi)
{
    char min_prompt[PROMPT_SIZE], max_prompt[PROMPT_SIZE];
    std::snprintf(min_prompt, sizeof min_prompt, "Enter minimum %c (%f): ", axis, shown_min);
    std::snprintf(max_prompt, sizeof max_prompt, "Enter maximum %c (%f): ", axis, shown_max);
    ask_double(min_prompt, lo, -WINDOW_LIMIT, WINDOW_LIMIT);
    ask_double(max_prompt, hi, -WINDOW_LIMIT, WINDOW_LIMIT);
    // Equality is refused too, so the window always has a positive width: a minimum of 5 with a
    // maximum of 5 asks again.
    while (*hi <= *lo) {
        show_message_f("Max %c must be > than min %c (%f)!", axis, axis, *lo);
        // No maximum in range lies above a minimum at the top of the range:
        // without asking the minimum again the dialog could never end.
        if (*lo >= WINDOW_LIMIT)
            ask_double(min_prompt, lo, -WINDOW_LIMIT, WINDOW_LIMIT);
        // The maximum asked again shows what Enter alone keeps: the refused one.
        std::snprintf(max_prompt, sizeof max_prompt, "Enter maximum %c (%f): ", axis, *hi);
        ask_double(max_prompt, hi, -WINDOW_LIMIT, WINDOW_LIMIT);
    }
}

void window_dialog()
{
    double x0 = setup.x_min, x1 = setup.x_max;
    double y0 = setup.y_min, y1 = setup.y_max;
    double z0 = setup.z_min, z1 = setup.z_max;
    ask_window_axis('x', setup.x_min, setup.x_max, &x0, &x1);
    ask_window_axis('y', setup.y_min, setup.y_max, &y0, &y1);
    if (setup.dimension > 2)
        ask_window_axis('z', setup.z_min, setup.z_max, &z0, &z1);
    setup.x_min = x0, setup.x_max = x1;
    setup.y_min = y0, setup.y_max = y1;
    setup.z_min = z0, setup.z_max = z1;
    show_window_labels();
}

void show_window_labels()
{
    draw_window_labels(VIEW_PHASE_PORT);
    draw_window_labels(VIEW_CUT_PLANE);
    draw_window_labels(VIEW_MAP_POINCARE);
    draw_stairs_labels();
    draw_stairs_axes();
}

void projection_dialog()
{
    // With a single component there is no choice of axes to make.
    if (setup.dimension == 1)
        return;
    char prompt[PROMPT_SIZE];
    std::snprintf(prompt, sizeof prompt, "Enter i of xi for x axis (%d): ", setup.axis_x);
    // Axis numbers count from 1, as in the prompt, and the upper bound is the current dimension,
    // so a stored axis names an existing component.
    ask_int(prompt, &setup.axis_x, 1, setup.dimension);
    std::snprintf(prompt, sizeof prompt, "Enter i of xi for y axis (%d): ", setup.axis_y);
    ask_int(prompt, &setup.axis_y, 1, setup.dimension);
    if (setup.dimension > 2) {
        std::snprintf(prompt, sizeof prompt, "Enter i of xi for z axis (%d): ", setup.axis_z);
        ask_int(prompt, &setup.axis_z, 1, setup.dimension);
    }
    show_axes_field();
}

void xi_dialog()
{
    char prompt[PROMPT_SIZE];
    std::snprintf(prompt, sizeof prompt, "Enter i to plot Xi vs. Time (%d): ", setup.xi_index);
    ask_int(prompt, &setup.xi_index, 1, setup.dimension);
    std::snprintf(prompt, sizeof prompt, "Enter minimum Xi (%f): ", setup.xi_min);
    ask_double(prompt, &setup.xi_min, -1e6, 1e6);
    std::snprintf(prompt, sizeof prompt, "Enter maximum Xi (%f): ", setup.xi_max);
    ask_double(prompt, &setup.xi_max, -1e6, 1e6);
    // The labels and axes are redrawn whatever was answered, since any of the three questions may
    // have changed them.
    draw_xi_labels();
    draw_xi_axes();
}

void stairs_dialog()
{
    char prompt[PROMPT_SIZE];
    std::snprintf(prompt, sizeof prompt, "Enter power n to plot fn (%d): ", setup.stairs_power);
    if (ask_int(prompt, &setup.stairs_power, 1, 1000))
        draw_stairs_labels();
}
