// The start of a benchmark that runs the program's own road headless: a
// key-script back-end with no keys, the display driver, graphics and the
// fixed library, as at program start. Run from the repository root.
#pragma once

#include <cstdio>

#include "equations/records/equation_table.h"
#include "graphics/kernel/backend.h"
#include "graphics/figure_record.h"
#include "graphics/kernel/gk.h"
#include "numerics/run_data.h"
#include "shell/records/setup_state.h"

// 1 when ready; 0 after one line on stderr naming what is missing.
inline int bench_start(const char *name)
{
    current_backend = make_script_backend("/dev/null", nullptr);
    if (!current_backend || !gk_load_device_driver("files/haloibme.dev")) {
        std::fprintf(stderr, "%s: run from the repository root\n", name);
        return 0;
    }
    gk_init_graphics(GK_EGA_640X350);
    gk_driver_setup(0, 0);
    reserve_run_data();  // as the program does at start-up
    reserve_figure_record();
    setup.last_equation = -1;
    if (!load_library_file("files/equation")) {
        std::fprintf(stderr, "%s: files/equation is missing\n", name);
        return 0;
    }
    return 1;
}

// Program-start settings with the Lorenz system (built-in 16), Runge-Kutta,
// `steps` steps of `step` from t = 0 and `jumps` per plot.
inline void lorenz_settings(long steps, double step, int jumps)
{
    set_defaults();
    setup.current_equation = 16;
    setup.dimension = 3;
    setup.algorithm = 3;
    setup.step_size = step;
    setup.t_start = 0.0;
    setup.t_end = steps * step;
    setup.jumps_per_plot = jumps;
}
