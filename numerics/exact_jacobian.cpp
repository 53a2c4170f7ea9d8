// exact_jacobian: one evaluation of rhs_dual on a Dual of the dimension,
// seeded with the unit directions.
#include "numerics/exact_jacobian.h"

#include "equations/rhs_dual.h"

namespace {

template <int N>
void jacobian_of(const double *x, double *f, double (*j)[MAX_DIMENSION])
{
    Dual<N> a[MAX_DIMENSION], r[MAX_DIMENSION];
    for (int i = 0; i < N; i++) {
        a[i] = Dual<N>(x[i]);
        a[i].d[i] = 1.0;
    }
    rhs_dual(a, r);
    for (int i = 0; i < N; i++) {
        f[i] = r[i].v;
        for (int k = 0; k < N; k++)
            j[i][k] = r[i].d[k];
    }
}

}  // namespace

int exact_jacobian(const double *x, double *f, double (*j)[MAX_DIMENSION])
{
    switch (setup.dimension) {
    case 1: jacobian_of<1>(x, f, j); return 1;
    case 2: jacobian_of<2>(x, f, j); return 1;
    case 3: jacobian_of<3>(x, f, j); return 1;
    case 4: jacobian_of<4>(x, f, j); return 1;
    case 5: jacobian_of<5>(x, f, j); return 1;
    case 6: jacobian_of<6>(x, f, j); return 1;
    case 7: jacobian_of<7>(x, f, j); return 1;
    case 8: jacobian_of<8>(x, f, j); return 1;
    case 9: jacobian_of<9>(x, f, j); return 1;
    default: return 0;
    }
}
