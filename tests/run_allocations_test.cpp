// No run allocates, not even the first of the process: the run data and the
// figure record take their bounds before it, as the program does at start.
// Counts every operator new of this test program.
#include <gtest/gtest.h>

#include "equations/builtins.h"
#include "graphics/figure_record.h"
#include "graphics/layout.h"
#include "numerics/orbit_driver.h"
#include "numerics/run_data.h"
#include "shell/records/setup_state.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/key_feed.h"

namespace {

struct RunCase {
    const char *name;
    int equation;
    int algorithm;
    int jumps;
    int sets;
};

TEST(RunAllocations, TheFirstRunsOfEachKindAllocateNothing)
{
    ASSERT_TRUE(start_with_library(""));
    reserve_run_data();
    reserve_figure_record();
    const RunCase cases[] = {
        {"lorenz every step", 16, ALGORITHM_RUNGE_KUTTA, 1, 1},
        {"lorenz blocks", 16, ALGORITHM_RUNGE_KUTTA, 1000, 1},
        {"six sets", 16, ALGORITHM_IMPROVED_EULER, 7, 6},
        {"map dots", 51, ALGORITHM_DIFFERENCE, 1, 2},
    };
    for (const RunCase &c : cases) {
        setup.current_equation = c.equation;
        setup.dimension = BUILTINS[c.equation].dimension;
        setup.algorithm = c.algorithm;
        setup.step_size = is_map_algorithm(c.algorithm) ? 1.0 : 0.01;
        setup.t_start = 0.0;
        setup.t_end = is_map_algorithm(c.algorithm) ? 2000 : 40;
        setup.jumps_per_plot = c.jumps;
        setup.ic_count = c.sets;
        for (int k = 0; k < c.sets; k++)
            for (int i = 0; i < MAX_DIMENSION; i++)
                setup.ic_table[k][i] = 0.1 + 0.01 * k + 0.02 * i;
        init_screen();
        alloc_counting = true;
        const long before = alloc_count;
        start_orbits(RUN_ORBIT);
        alloc_counting = false;
        EXPECT_EQ(alloc_count, before) << c.name;
        EXPECT_GT(run_data.orbit.size(), 0u) << c.name;
        EXPECT_GT(figure_views[VIEW_PHASE_PORT].points.size() +
                      figure_views[VIEW_PHASE_PORT].strands.size(),
                  0u)
            << c.name;
    }
}

}  // namespace
