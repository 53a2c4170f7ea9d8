// The orbit diagram's questions, with defaults from a short table of the
// built-ins whose diagrams are well known and otherwise from the current
// parameter value and the plot window.
#include "dialogue/diagram_dialog.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialogue/console/input.h"
#include "dialogue/console/prompt_line.h"
#include "equations/records/equation_table.h"
#include "shell/records/setup_state.h"

namespace {

constexpr int PROMPT_SIZE = 160;
constexpr double VALUE_LIMIT = 1e6;

// A sweep known to show the picture every course shows, with a start in the
// attractor's basin for the columns whose orbit from the first set of
// initial conditions leaves the bounds.
struct KnownSweep {
    const char *equation;
    char letter;
    double first, last;
    int coordinate;
    double low, high;
    double start[3];
};
const KnownSweep KNOWN_SWEEPS[] = {
    {"logistic", 'r', 2.8, 4.0, 1, 0.0, 1.0, {0.5, 0, 0}},
    {"rossler", 'c', 2.0, 6.0, 1, 0.0, 12.0, {1, 1, 0}},
    {"henon", 'a', 1.0, 1.4, 1, -1.5, 1.5, {0, 0, 0}},
};

const ParameterSlot *slots()
{
    return equation_table[setup.current_equation].parameters;
}

int parameter_count()
{
    int n = 0;
    while (n < MAX_PARAMETERS && slots()[n].letter)
        n++;
    return n;
}

// The window of the coordinate when a view axis shows it.
void coordinate_window(int coordinate, double *low, double *high)
{
    *low = setup.x_min, *high = setup.x_max;
    if (coordinate == setup.axis_y && setup.dimension > 1)
        *low = setup.y_min, *high = setup.y_max;
    else if (coordinate == setup.axis_z && setup.dimension > 2 && coordinate != setup.axis_x)
        *low = setup.z_min, *high = setup.z_max;
}

bool known_defaults(OrbitDiagram &d)
{
    const EquationRecord &e = equation_table[setup.current_equation];
    for (const KnownSweep &k : KNOWN_SWEEPS) {
        if (setup.current_equation >= FIXED_EQUATIONS || std::strcmp(e.name, k.equation) != 0)
            continue;
        for (int i = 0; i < parameter_count(); i++)
            if (slots()[i].letter == k.letter && k.coordinate <= setup.dimension) {
                d.parameter = i;
                d.first = k.first, d.last = k.last;
                d.coordinate = k.coordinate;
                d.low = k.low, d.high = k.high;
                d.has_fallback = true;
                for (int j = 0; j < 3; j++)
                    d.fallback[j] = k.start[j];
                return true;
            }
    }
    return false;
}

void plain_defaults(OrbitDiagram &d)
{
    d.parameter = 0;
    const double v = slots()[0].value;
    const double half = v == 0.0 ? 1.0 : 0.5 * std::fabs(v);
    d.first = v - half, d.last = v + half;
    d.coordinate = 1;
    coordinate_window(1, &d.low, &d.high);
    d.has_fallback = false;
}

void ask_parameter(OrbitDiagram &d)
{
    char prompt[PROMPT_SIZE], answer[2];
    std::snprintf(prompt, sizeof prompt,
                  "Enter the parameter to sweep (%c): ", slots()[d.parameter].letter);
    while (read_prompt(prompt, answer, 1)) {
        for (int i = 0; i < parameter_count(); i++)
            if (slots()[i].letter == answer[0]) {
                d.parameter = i;
                return;
            }
        show_message("No such parameter -- try again!");
    }
}

// A range [*lo, *hi] asked as two values; the second is asked again, after
// refusal (a format with the first value's %f), until it differs from the
// first (lies above it, when above is set).
void ask_range(const char *first_text, const char *last_text, const char *name, bool above,
               const char *refusal, double *lo, double *hi)
{
    char prompt[PROMPT_SIZE];
    std::snprintf(prompt, sizeof prompt, "Enter %s %s (%f): ", first_text, name, *lo);
    ask_double(prompt, lo, -VALUE_LIMIT, VALUE_LIMIT);
    for (;;) {
        std::snprintf(prompt, sizeof prompt, "Enter %s %s (%f): ", last_text, name, *hi);
        ask_double(prompt, hi, -VALUE_LIMIT, VALUE_LIMIT);
        if (above ? *hi > *lo : *hi != *lo)
            return;
        show_message_f(refusal, *lo);
        // Nothing lies above the top of the range: the first is asked again.
        if (*lo >= VALUE_LIMIT) {
            std::snprintf(prompt, sizeof prompt, "Enter %s %s (%f): ", first_text, name, *lo);
            ask_double(prompt, lo, -VALUE_LIMIT, VALUE_LIMIT);
        }
    }
}

void ask_counts(OrbitDiagram &d)
{
    char prompt[PROMPT_SIZE];
    if (is_map()) {
        int n = (int)d.transient;
        std::snprintf(prompt, sizeof prompt, "Enter transient iterates (%d): ", n);
        if (ask_int(prompt, &n, 0, 10000000))
            d.transient = n;
        std::snprintf(prompt, sizeof prompt, "Enter plotted iterates per column (%d): ", d.points);
        ask_int(prompt, &d.points, 1, 100000);
        return;
    }
    std::snprintf(prompt, sizeof prompt, "Enter transient time (%f): ", d.transient);
    ask_double(prompt, &d.transient, 0.0, VALUE_LIMIT);
    std::snprintf(prompt, sizeof prompt, "Enter plotted time (%f): ", d.plotted_time);
    ask_double(prompt, &d.plotted_time, 0.0, VALUE_LIMIT);
    std::snprintf(prompt, sizeof prompt, "Enter most crossings per column (%d): ", d.points);
    ask_int(prompt, &d.points, 1, 100000);
}

}  // namespace

void diagram_defaults(OrbitDiagram &d)
{
    const bool map = is_map();
    const bool same_kind = is_map_algorithm(d.algorithm) == map && d.algorithm >= 0;
    if (d.equation == setup.current_equation && same_kind && d.parameter < parameter_count() &&
        d.coordinate <= setup.dimension)
        return;
    if (!known_defaults(d))
        plain_defaults(d);
    d.transient = map ? 1000.0 : 200.0;
    d.plotted_time = 300.0;
    d.points = 1000;
    d.equation = setup.current_equation;
    d.algorithm = setup.algorithm;
}

void diagram_dialog(OrbitDiagram &d)
{
    diagram_defaults(d);
    ask_parameter(d);
    char name[8];
    std::snprintf(name, sizeof name, "%c", slots()[d.parameter].letter);
    ask_range("first value of", "last value of", name, false,
              "The last value must differ from the first (%f)!", &d.first, &d.last);
    char prompt[PROMPT_SIZE];
    std::snprintf(prompt, sizeof prompt, "Enter i of xi to plot (%d): ", d.coordinate);
    ask_int(prompt, &d.coordinate, 1, setup.dimension);
    std::snprintf(name, sizeof name, "x%d", d.coordinate);
    ask_range("minimum", "maximum", name, true, "The maximum must be above the minimum (%f)!",
              &d.low, &d.high);
    ask_counts(d);
}
