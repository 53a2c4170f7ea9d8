// The time rule: step times, the end test and its slack, the remaining
// points and the step counter's wrap.
#include "numerics/time_rule.h"

#include <cmath>
#include <cstdint>

#include "shell/records/setup_state.h"

// Least slack of the end-time test: 0.1 + 0.1 + 0.1 lies a hair above 0.3.
static const double TIME_TOLERANCE = 1e-11;
// The time is a sum of steps, so its rounding error grows with the run:
// 10^5 steps of 0.001 end at 100.00000000011. The slack grows with the end
// time, but stays below half a step so that no step beyond t_end is taken.
static const double RELATIVE_TIME_TOLERANCE = 1e-9;

int32_t remaining_points(double t)
{
    const double per_point = setup.step_size * setup.jumps_per_plot;
    const double count = setup.ic_count * std::fabs((setup.t_end - t) / per_point) + 0.1;
    // Tiny steps and huge end times give counts beyond 32 bits; the count is
    // only ever compared with 20 and 8.
    if (!(count < 2147483647.0))
        return INT32_MAX;
    return static_cast<int32_t>(count);
}

double end_time_slack()
{
    const double step = is_map() ? 1.0 : std::fabs(setup.step_size);
    const double slack = std::fmin(RELATIVE_TIME_TOLERANCE * std::fabs(setup.t_end), 0.5 * step);
    return std::fmax(TIME_TOLERANCE, slack);
}

double extension_first_time()
{
    return next_time(orbit_run.last_step_time);
}

// t + -1 is exactly t - 1.
double time_increment(double t)
{
    if (!is_map())
        return setup.step_size;
    return (t < 0 || (t == 0 && setup.step_size < 0)) ? -1.0 : 1.0;
}

double time_of_step(double t, int step)
{
    for (int j = 0; j < step; j++)
        t = next_time(t);
    return t;
}

int32_t wrapped_step_count(int32_t n)
{
    const int32_t jumps = setup.jumps_per_plot > 0 ? setup.jumps_per_plot : 1;
    return n - (INT32_MAX / 2 / jumps) * jumps + 1;
}

TimeRule time_rule_for_run(double t)
{
    const int32_t jumps = setup.jumps_per_plot > 0 ? setup.jumps_per_plot : 1;
    return TimeRule{time_increment(t), std::fabs(setup.t_start), end_time_slack(),
                    std::fabs(setup.t_end), jumps};
}
