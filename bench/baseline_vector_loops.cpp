// The hand-written loops of baseline_loops.h that run fastest vectorised.
#include "bench/baseline_loops.h"

#include "bench/unrolled_rk4.h"

using namespace unrolled_rk4;

// Each set stepped into a scratch vector and copied back: GCC then pairs
// the sets in the SIMD lanes (4.3 ns a set-step here, against 6.7 for the
// sets stepped in place at -O3 without vectorising, the fastest of that
// form, and 5.5 for this form at -O3).
void lorenz_six_loop(double (*state)[3], double s, double r, double b, double h, long steps)
{
    const Lorenz f{s, r, b};
    double x[6][3];
    for (int k = 0; k < 6; k++)
        for (int i = 0; i < 3; i++)
            x[k][i] = state[k][i];
    for (long n = 0; n < steps; n++)
        for (int k = 0; k < 6; k++) {
            double next[3];
            rk4_step_to<3>(f, x[k], next, h);
            for (int i = 0; i < 3; i++)
                x[k][i] = next[i];
        }
    for (int k = 0; k < 6; k++)
        for (int i = 0; i < 3; i++)
            state[k][i] = x[k][i];
}

void twoosc_loop(double *x, double a, double b, double h, long steps)
{
    rk4_loop<4>(
        [=](const double *v, double *d) {
            d[0] = a * v[2];
            d[1] = b * v[3];
            d[2] = -a * v[0];
            d[3] = -b * v[1];
        },
        x, h, steps);
}
