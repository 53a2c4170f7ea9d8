// The "Settings:" line of a built-in's description: the window, z range,
// initial conditions, method, time span, step, views, Xi vs. T, 3-D axes and
// cut plane it suggests, read from its free text. Reads text only.
#pragma once

#include "shell/records/setup_state.h"

struct SuggestedSettings {
    bool window = false;
    double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
    bool z = false;
    double z_min = 0, z_max = 0;
    int ic_count = 0, ic_width = 0;  // sets and numbers per set
    double ic[MAX_IC_SETS][MAX_DIMENSION] = {};
    bool time = false;
    double t_start = 0, t_end = 0;
    bool step = false;
    double step_size = 0;
    int algorithm = -1;  // named method, or -1
    int view_count = 0;  // views named, in order
    int views[4] = {};
    int xi_index = 0;  // "Xi vs. T for xN", or 0
    bool xi_range = false;
    double xi_min = 0, xi_max = 0;
    int axes[3] = {};  // "3dProject axes i j k", or 0s
    bool plane = false;
    double plane_abcd[4] = {};
    int plane_direction = CROSSING_POSITIVE;
};

// The settings suggested by text (a whole description file): those of the
// first sentence after "Settings:", and a cut plane "(A = a, B = b, C = c,
// D = d[, direction p|n])" anywhere in its paragraph; 0 when it has no
// "Settings:".
int parse_settings(const char *text, SuggestedSettings &out);
