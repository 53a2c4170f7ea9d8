// Newton's method for equilibria and fixed points, the finite-difference
// Jacobian of evaluate_rhs, and the eigenvalues and eigenvectors by Eigen. Matrices have a
// fixed largest size, so nothing is allocated.
#include "numerics/equilibrium.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>

#include "equations/rhs.h"

namespace {

using Matrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::ColMajor, MAX_DIMENSION,
                             MAX_DIMENSION>;
using Vector = Eigen::Matrix<double, Eigen::Dynamic, 1, Eigen::ColMajor, MAX_DIMENSION, 1>;

// Converged when a Newton step is below this, relative to the point's size,
// and the residual below RESIDUAL_TOLERANCE, relative likewise.
constexpr double STEP_TOLERANCE = 1e-10;
constexpr double RESIDUAL_TOLERANCE = 1e-7;
// Central differences: step relative to the coordinate's size.
constexpr double DIFFERENCE_STEP = 1e-6;
// Eigenvalues within this (relative to the largest) of the neutral line:
// what central differences with DIFFERENCE_STEP leave of the Jacobian's
// entries (rounding about 1e-16 / 1e-6, truncation about 1e-12).
constexpr double NEUTRAL_TOLERANCE = 1e-8;
// Below half a millionth the notice prints a value as 0.000000; the neutral
// band stays inside that, so that a part printed as non-zero is never
// counted neutral.
constexpr double PRINTED_ZERO = 5e-7;

double neutral_tolerance(double largest)
{
    return std::min(NEUTRAL_TOLERANCE * largest, 0.8 * PRINTED_ZERO);
}

bool all_finite(const Vector &v)
{
    for (int i = 0; i < v.size(); i++)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

// f(x) for a flow, f(x) - x for a map. evaluate_rhs may rewrite its state
// (forced systems reduce their phase), so it gets a copy.
Vector residual(const Vector &x, int is_map)
{
    const int n = (int)x.size();
    double state[MAX_DIMENSION] = {};
    double r[MAX_DIMENSION] = {};
    for (int i = 0; i < n; i++)
        state[i] = x[i];
    evaluate_rhs(state, r, RHS_UNCHECKED);
    Vector g(n);
    for (int i = 0; i < n; i++)
        g[i] = is_map ? r[i] - x[i] : r[i];
    return g;
}

// Jacobian of the residual by central differences.
Matrix jacobian(const Vector &x, int is_map)
{
    const int n = (int)x.size();
    Matrix j(n, n);
    for (int c = 0; c < n; c++) {
        double h = DIFFERENCE_STEP * std::max(1.0, std::fabs(x[c]));
        Vector up = x, down = x;
        up[c] += h;
        down[c] -= h;
        j.col(c) = (residual(up, is_map) - residual(down, is_map)) / (2 * h);
    }
    return j;
}

bool within_bounds(const Vector &x)
{
    for (int i = 0; i < x.size(); i++)
        if (!(std::fabs(x[i]) <= BLOWUP_LIMIT))
            return false;
    return true;
}

// Newton's iteration from x; true with x at the root.
bool newton(Vector &x, int is_map)
{
    for (int it = 0; it < NEWTON_ITERATIONS; it++) {
        Vector g = residual(x, is_map);
        Eigen::FullPivLU<Matrix> lu(jacobian(x, is_map));
        if (!all_finite(g) || !lu.isInvertible())
            return false;
        Vector dx = lu.solve(-g);
        if (!all_finite(dx))
            return false;
        x += dx;
        if (!within_bounds(x))
            return false;
        double size = 1 + x.cwiseAbs().maxCoeff();
        if (dx.cwiseAbs().maxCoeff() <= STEP_TOLERANCE * size)
            return residual(x, is_map).cwiseAbs().maxCoeff() <= RESIDUAL_TOLERANCE * size;
    }
    return false;
}

// Real part descending, then imaginary part descending.
bool comes_before(std::complex<double> a, std::complex<double> b)
{
    if (a.real() != b.real())
        return a.real() > b.real();
    return a.imag() > b.imag();
}

using ComplexVector =
    Eigen::Matrix<std::complex<double>, Eigen::Dynamic, 1, Eigen::ColMajor, MAX_DIMENSION, 1>;

// v scaled to unit length and turned so that its component of largest
// modulus (the first of equal ones) is real and positive.
void store_unit_vector(const ComplexVector &v, double *re, double *im)
{
    const int n = (int)v.size();
    int largest = 0;
    for (int i = 1; i < n; i++)
        if (std::abs(v[i]) > std::abs(v[largest]) * (1 + 1e-12))
            largest = i;
    const double norm = v.norm();
    if (!(norm > 0.0))
        return;
    const std::complex<double> turn = std::conj(v[largest]) / std::abs(v[largest]) / norm;
    for (int i = 0; i < n; i++) {
        const std::complex<double> c = v[i] * turn;
        re[i] = c.real();
        im[i] = i == largest ? 0.0 : c.imag();
    }
}

// Eigenvalues of the Jacobian of the right-hand side itself, sorted, with
// their unit eigenvectors, and the stable and unstable counts. false when
// the solver fails.
bool stability(const Vector &x, int is_map, Equilibrium &out)
{
    const int n = (int)x.size();
    Matrix j = jacobian(x, is_map);
    if (is_map)
        j += Matrix::Identity(n, n);
    Eigen::EigenSolver<Matrix> solver(j, true);
    if (solver.info() != Eigen::Success)
        return false;
    const auto &values = solver.eigenvalues();
    // Insertion sort of the indices: at most nine values.
    int order[MAX_DIMENSION];
    for (int i = 0; i < n; i++) {
        int k = i;
        for (; k > 0 && comes_before(values[i], values[order[k - 1]]); k--)
            order[k] = order[k - 1];
        order[k] = i;
    }
    double largest = 1;
    for (int i = 0; i < n; i++)
        largest = std::max(largest, std::abs(values[i]));
    const double tol = neutral_tolerance(largest);
    out.stable = out.unstable = 0;
    for (int i = 0; i < n; i++) {
        std::complex<double> v = values[order[i]];
        out.re[i] = v.real();
        out.im[i] = v.imag();
        store_unit_vector(solver.eigenvectors().col(order[i]), out.vector_re[i], out.vector_im[i]);
        double measure = is_map ? std::abs(v) - 1 : v.real();
        if (measure < -tol)
            out.stable++;
        else if (measure > tol)
            out.unstable++;
    }
    return true;
}

// Values that %f would print as -0.000000 print as 0.000000.
double shown(double v)
{
    return std::fabs(v) < PRINTED_ZERO ? 0.0 : v;
}

// Appends printf-style text to out while it has room.
void append(char *out, int size, const char *format, double a, double b = 0)
{
    int used = (int)std::strlen(out);
    if (used < size - 1)
        std::snprintf(out + used, (size_t)(size - used), format, a, b);
}

}  // namespace

int find_equilibrium(const double *start, int is_map, Equilibrium &out)
{
    const int n = setup.dimension;
    if (n < 1 || n > MAX_DIMENSION)
        return 0;
    Vector x(n);
    for (int i = 0; i < n; i++)
        x[i] = start[i];
    if (!newton(x, is_map) || !stability(x, is_map, out))
        return 0;
    out.dimension = n;
    for (int i = 0; i < n; i++)
        out.x[i] = x[i];
    return 1;
}

void equilibrium_kind(const Equilibrium &e, int is_map, char *out, int size)
{
    const int n = e.dimension;
    const char *name = nullptr;
    if (!is_map && n == 2) {
        double tol = neutral_tolerance(std::max(1.0, std::hypot(e.re[0], e.im[0])));
        bool complex = std::fabs(e.im[0]) > tol;
        if (complex && e.stable == 0 && e.unstable == 0)
            name = "centre";
        else if (complex && e.stable == 2)
            name = "stable focus";
        else if (complex && e.unstable == 2)
            name = "unstable focus";
        else if (e.stable == 1 && e.unstable == 1)
            name = "saddle";
        else if (e.stable == 2)
            name = "stable node";
        else if (e.unstable == 2)
            name = "unstable node";
    }
    if (name)
        std::snprintf(out, (size_t)size, "%s", name);
    else if (e.unstable > 0 && e.stable > 0)
        std::snprintf(out, (size_t)size, "saddle (%d unstable)", e.unstable);
    else if (e.unstable > 0)
        std::snprintf(out, (size_t)size, "unstable");
    else if (e.stable == n)
        std::snprintf(out, (size_t)size, "stable");
    else
        std::snprintf(out, (size_t)size, "non-hyperbolic (%d stable)", e.stable);
}

void format_equilibrium_notice(const Equilibrium &e, int is_map, char *out, int size)
{
    if (size < 1)
        return;
    std::snprintf(out, (size_t)size, "Equilibrium");
    for (int i = 0; i < e.dimension; i++) {
        char item[64];
        std::snprintf(item, sizeof item, " x%d = %%f", i + 1);
        append(out, size, item, shown(e.x[i]));
    }
    char kind[64];
    equilibrium_kind(e, is_map, kind, sizeof kind);
    int used = (int)std::strlen(out);
    if (used < size - 1)
        std::snprintf(out + used, (size_t)(size - used), ": %s; eigenvalues:", kind);
    for (int i = 0; i < e.dimension; i++)
        append(out, size, " %f%+fi", shown(e.re[i]), shown(e.im[i]));
}
