// The orbit listings: header, Write Xi and Prt Poinc blocks. Writes only to
// setup.listing_file, which the listing-file dialog opens and the listing
// commands of shell/ close with close_listing_file; draws nothing itself.
#include "numerics/listing.h"

#include <cstdio>

#include "dialogue/console/input.h"
#include "dialogue/console/prompt_line.h"
#include "equations/records/equation_table.h"
#include "numerics/orbit_driver.h"
#include "numerics/steppers.h"
#include "shell/records/setup_state.h"

void write_listing_header(RunMode mode)
{
    std::FILE *f = setup.listing_file;
    if (!f)
        return;
    const EquationRecord &eq = equation_table[setup.current_equation];
    std::fprintf(f, "EQUATION = %s", eq.name);
    std::fprintf(f, "      ALGORITHM = %s", algorithm_name(setup.algorithm));
    std::fprintf(f, "      STEP-SIZE = %f\n", setup.step_size);
    std::fprintf(f, "PARAMETERS:\n");
    // Four parameters to a line, up to the first empty slot.
    for (int j = 0; j < MAX_PARAMETERS && eq.parameters[j].letter != 0; j++) {
        if (j > 0 && j % 4 == 0)
            std::fprintf(f, "\n");
        std::fprintf(f, "%c = %f  ", eq.parameters[j].letter, eq.parameters[j].value);
    }
    std::fprintf(f, "\n");
    if (mode == RUN_LIST_POINCARE) {
        std::fprintf(f, "POINCARE PLANE:   Ax  +  By  +  Cz  +  D  =  0\n");
        std::fprintf(f, "    A = %f  B = %f  C = %f  D = %f", setup.plane_a, setup.plane_b,
                     setup.plane_c, setup.plane_d);
    }
    std::fprintf(f, "\n\n");
}

void write_xi_time_line(double t)
{
    if (setup.listing_file)
        std::fprintf(setup.listing_file, "\n     TIME = %f\n", t);
}

void write_xi_set_lines(int k, const double *x)
{
    std::FILE *f = setup.listing_file;
    if (!f)
        return;
    std::fprintf(f, "IC %d: ", k + 1);
    // Three coordinates to a line, continuation lines indented by six blanks.
    for (int i = 0; i < setup.dimension; i++) {
        if (i > 0 && i % 3 == 0)
            std::fprintf(f, "\n      ");
        std::fprintf(f, "x%d = %.10f   ", i + 1, x[i]);
    }
    std::fprintf(f, "\n");
}

void write_poincare_block(int k, double t, const ViewPoint &q)
{
    std::FILE *f = setup.listing_file;
    if (!f)
        return;
    std::fprintf(f, "\n     TIME = %f\n", t);
    std::fprintf(f, "IC %d: x%d =  %.10f x%d = %.10f x%d = %.10f\n", k + 1, setup.axis_x, q.x,
                 setup.axis_y, q.y, setup.axis_z, q.z);
}

void write_initial_xi_block()
{
    if (!setup.listing_file)
        return;
    std::fprintf(setup.listing_file, "\n     TIME = 0.0\n");
    for (int k = 0; k < setup.ic_count; k++)
        write_xi_set_lines(k, setup.ic_table[k]);
}

void close_listing_file()
{
    // A listing that lost lines (a full disk) must not pass for complete.
    const bool failed = std::ferror(setup.listing_file) != 0;
    const bool close_failed = std::fclose(setup.listing_file) != 0;
    setup.listing_file = nullptr;
    setup.extend_allowed = 0;
    if (failed || close_failed)
        show_message("Unable to write the whole listing!");
}
