// The hand-written loops of baseline_loops.h that run fastest vectorised.
#include "bench/baseline_loops.h"

#include "bench/unrolled_rk4.h"

using namespace unrolled_rk4;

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
