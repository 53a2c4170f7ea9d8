// Storage and defaults of SetupState and OrbitRun.
#include "shell/records/setup_state.h"

#include <cstring>

SetupState setup;
OrbitRun orbit_run;

const AlgorithmNames ALGORITHMS[ALGORITHM_COUNT] = {
    {"Difference", "Difference", "Difference"},
    {"Euler", "Euler", "Euler"},
    {"ImpEuler", "Imp-Euler", "Improved-Euler"},
    {"Runge-Kutta", "Runge-Kutta", "Runge-Kutta"},
};

void identity_matrix(double m[16])
{
    for (int i = 0; i < 16; i++)
        m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

SetupState::SetupState()
{
    for (auto &set : ic_table)
        for (double &x : set)
            x = 5.0;
    identity_matrix(rotation_matrix_1);
    identity_matrix(rotation_matrix_2);
    identity_matrix(rotation_matrix_3);
    identity_matrix(rotation_matrix_4);
}

void set_defaults()
{
    SetupState fresh;
    fresh.last_equation = setup.last_equation;
    fresh.listing_file = setup.listing_file;
    fresh.extend_allowed = setup.extend_allowed;
    // The view layout belongs to init_screen, which runs after this.
    fresh.top_view = setup.top_view;
    fresh.bottom_view = setup.bottom_view;
    fresh.big_view = setup.big_view;
    setup = fresh;
}

void reset_setup_state()
{
    if (setup.listing_file)
        std::fclose(setup.listing_file);
    setup = SetupState();
    orbit_run = OrbitRun();
}
