// The exponents of the diagram's columns through the Lyapunov code, which
// reads the parameters from the equation table: the column's value is put
// into the table for its run and taken back.
#include "numerics/diagram_exponents.h"

#include <chrono>
#include <cmath>

#include "equations/records/equation_table.h"
#include "numerics/lyapunov.h"
#include "shell/records/setup_state.h"

double diagram_exponents[DIAGRAM_MAX_COLUMNS];

namespace {

struct ExponentJob {
    OrbitDiagram d;
    int columns = 0;
    int next = 0;
    long transient = 0, steps = 0;
    int (*poll)() = nullptr;
    bool stopped = false;
};
ExponentJob exponent_job;

long steps_of(double time)
{
    const double n = std::floor((std::fabs(time) + 1e-11) / std::fabs(setup.step_size));
    return n > 1e12 ? (long)1e12 : (long)n;
}

int ask_poll(long, long)
{
    ExponentJob &j = exponent_job;
    if (!j.stopped && j.poll && j.poll())
        j.stopped = true;
    return j.stopped;
}

double column_exponent(int c)
{
    const ExponentJob &j = exponent_job;
    double &slot = equation_table[setup.current_equation].parameters[j.d.parameter].value;
    const double kept = slot;
    slot = diagram_column_value(j.d, c, j.columns);
    int end = 0;
    double v = largest_lyapunov_exponent(setup.ic_table[0], j.transient, j.steps, ask_poll, &end);
    if (end == LYAPUNOV_ESCAPED && j.d.has_fallback)
        v = largest_lyapunov_exponent(j.d.fallback, j.transient, j.steps, ask_poll, &end);
    slot = kept;
    return v;
}

}  // namespace

void start_diagram_exponents(const OrbitDiagram &d, int columns, int (*poll)())
{
    ExponentJob &j = exponent_job;
    j.d = d;
    j.poll = poll;
    j.stopped = false;
    j.columns = columns < 0 ? 0 : columns > DIAGRAM_MAX_COLUMNS ? DIAGRAM_MAX_COLUMNS : columns;
    j.next = 0;
    const bool map = is_map();
    j.transient = map ? (long)std::floor(d.transient) : steps_of(d.transient);
    j.steps = map ? d.points : steps_of(d.plotted_time);
    for (double &v : diagram_exponents)
        v = NAN;
}

int compute_diagram_exponents(int ms)
{
    ExponentJob &j = exponent_job;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (j.next < j.columns && !j.stopped) {
        const double v = column_exponent(j.next);
        if (j.stopped)
            break;
        diagram_exponents[j.next++] = v;
        if (std::chrono::steady_clock::now() >= until)
            break;
    }
    return j.next;
}

int diagram_exponents_done()
{
    return exponent_job.next >= exponent_job.columns || exponent_job.stopped;
}

void diagram_exponent_range(int columns, double *lo, double *hi)
{
    double low = 0.0, high = 0.0;
    for (int c = 0; c < columns && c < DIAGRAM_MAX_COLUMNS; c++)
        if (std::isfinite(diagram_exponents[c])) {
            low = diagram_exponents[c] < low ? diagram_exponents[c] : low;
            high = diagram_exponents[c] > high ? diagram_exponents[c] : high;
        }
    const double top = high > 0.1 ? high : 0.1;
    *hi = top;
    *lo = low < -2 * top ? -2 * top : low < -0.1 * top ? low : -0.1 * top;
}
