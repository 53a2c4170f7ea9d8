// The progress pacer's queue, and its painting on the progress bar.
#include "numerics/progress_pacer.h"

#include "numerics/block_clock.h"

#include <cmath>

#include "dialogue/console/prompt_line.h"
#include "shell/records/setup_state.h"

BarQueue bar_queue;

void queue_clock_segment(int step, double t)
{
    bar_queue.add(step, t, BAR_FROM_START);
}

ProgressPacer start_pacer(int colour)
{
    ProgressPacer bar{colour};
    bar.unit_below_one = orbit_run.progress_unit < 1.0;
    bar_queue.count = 0;
    return bar;
}

double progress_unit_for_run()
{
    if (setup.t_end == 0.0)
        return 0.0;
    return 1000.0 / std::fabs(setup.t_end / setup.step_size);
}

void paint_queued(int before)
{
    for (int i = 0; i < bar_queue.count && bar_queue.entry[i].step < before; i++)
        advance_progress(bar_queue.entry[i].t, orbit_run.progress_unit, bar_queue.entry[i].colour);
    bar_queue.count = 0;
}

void pace_and_paint_queued(ProgressPacer &bar, double t, int colour)
{
    pace_progress(bar, 0, t, colour);
    paint_bar(1);
}
