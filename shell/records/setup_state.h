// The process-wide records every subsystem reads: SetupState (the settings of
// the current experiment and the run flags shared between commands) and
// OrbitRun (the numerical engine's run state). Plain data, read and written
// field by field; no drawing, no I/O beyond the listing file handle.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int MAX_IC_SETS = 6;
constexpr int MAX_DIMENSION = 9;
constexpr double TIME_LIMIT = 1e7;  // start and end times lie in -TIME_LIMIT..TIME_LIMIT

// The four algorithms by number (setup.algorithm), each spelt three ways.
enum Algorithm {
    ALGORITHM_DIFFERENCE = 0,  // iterates a map; its time counts the steps
    ALGORITHM_EULER = 1,
    ALGORITHM_IMPROVED_EULER = 2,
    ALGORITHM_RUNGE_KUTTA = 3,
    ALGORITHM_COUNT = 4
};

// algorithm is one of the four (a damaged saved screen may hold another).
constexpr bool is_algorithm(int algorithm)
{
    return algorithm >= 0 && algorithm < ALGORITHM_COUNT;
}

// Algorithm `algorithm` iterates a map (Difference) rather than stepping a flow.
constexpr bool is_map_algorithm(int algorithm)
{
    return algorithm == ALGORITHM_DIFFERENCE;
}
struct AlgorithmNames {
    const char *button;   // the Algorithm dialog's button; its first letter is the key
    const char *panel;    // the Set up panel
    const char *listing;  // "ALGORITHM = " of a listing
};
extern const AlgorithmNames ALGORITHMS[ALGORITHM_COUNT];

// The crossings of the cut plane a Poincare map counts (plane_direction,
// an int as the saved screen holds it).
enum CrossingDirection { CROSSING_NEGATIVE = -1, CROSSING_POSITIVE = 1 };

struct SetupState {
    // Settings of the experiment (saved and restored with a screen).
    int dimension = 2;                      // 1..9
    int current_equation = 0;               // 0..last_equation
    int algorithm = ALGORITHM_RUNGE_KUTTA;  // an Algorithm
    double t_start = 0.0;
    double t_end = 15.0;
    double step_size = 0.1;      // -100..100, never 0
    int32_t jumps_per_plot = 1;  // 1..1000000
    int xi_index = 1;            // 1..dimension
    double xi_min = -14.0;
    double xi_max = 14.0;
    int stairs_power = 1;  // 1..1000
    double x_min = -14.0, x_max = 14.0;
    double y_min = -10.0, y_max = 10.0;
    double z_min = -10.0, z_max = 10.0;
    int axis_x = 1, axis_y = 2, axis_z = 3;
    int ic_count = 1;                             // 1..6
    double ic_table[MAX_IC_SETS][MAX_DIMENSION];  // set k, coordinate i
    double plane_a = 0.0, plane_b = 1.0, plane_c = 0.0, plane_d = 0.0;
    int plane_direction = CROSSING_POSITIVE;  // a CrossingDirection
    double view_point = 0.0;                  // z_min..10000
    int flash_on = 0;
    int axes_on = 1;
    int rotation_axes_on = 0;
    int perspective_on = 0;
    int body_rotations_on = 0;
    int rotated = 0;
    double rotation_matrix_1[16];
    double rotation_matrix_2[16];
    double rotation_matrix_3[16];
    double rotation_matrix_4[16];
    int top_view = 1;  // ViewKind, 0 while a big view is shown
    int bottom_view = 2;
    int big_view = 0;

    // Run state (not saved).
    int last_equation = -1;
    double ic_time = 0.0;
    int extend_allowed = 0;
    double xi_time_origin = 0.0;
    int plane_is_default = 1;
    int allow_none_answer = 0;
    std::FILE *listing_file = nullptr;

    SetupState();
};

struct OrbitRun {
    double orbit_state[MAX_IC_SETS][MAX_DIMENSION] = {};
    uint8_t ic_out_of_bounds[MAX_IC_SETS] = {};
    int current_ic = 0;
    int32_t step_count = 0;
    double progress_unit = 0.0;  // one step's width on the 1000-unit bar
    int progress_colour = 0;
    double last_step_time = 0.0;  // time of the last step computed; ic_time before the first
    bool xi_view_open = false;  // Xi vs. T open for the run under way (views stay put during a run)
};

extern SetupState setup;
extern OrbitRun orbit_run;

// The current equation is iterated as a map (setup.algorithm is Difference).
inline bool is_map()
{
    return is_map_algorithm(setup.algorithm);
}

// m, a 4 x 4 matrix row by row as the rotation matrices are, becomes the identity.
void identity_matrix(double m[16]);

// Fills every settings field with its start-up default (the 3-D state
// included); leaves last_equation alone, as start-up loads the library first.
void set_defaults();

// Puts SetupState and OrbitRun back to their program-start values, closing
// the listing file. For tests, so that each starts clean.
void reset_setup_state();
