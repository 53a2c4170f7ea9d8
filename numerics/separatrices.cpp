// Separatrix branches: flows stepped from the saddle with the stages of the
// current method (their bounds rule, no OrbitRun), maps iterated over a
// fundamental domain forwards, or backwards by Newton's method on the exact
// Jacobian.
#include "numerics/separatrices.h"

#include <Eigen/Dense>

#include <cmath>
#include <complex>

#include "equations/builtins.h"
#include "equations/rhs.h"
#include "numerics/exact_jacobian.h"
#include "numerics/step_stages.h"

namespace {

constexpr long MAX_FLOW_STEPS = 1000000;
constexpr int DOMAIN_POINTS = 400;  // points of a map's fundamental domain
constexpr int MAX_MAP_ROUNDS = 40;  // images (preimages) of the domain
constexpr int NEWTON_STEPS = 30;
constexpr double WINDOW_MARGIN = 0.5;  // of the window's side, beyond each edge
constexpr double NEAR_REST = 1e-6;     // speed, relative to the window, of a point at rest
constexpr double LINE_GAP = 0.02;      // of the window: farther points are not joined
constexpr int POLL_STEPS = 256;

using Matrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::ColMajor, MAX_DIMENSION,
                             MAX_DIMENSION>;
using Vector = Eigen::Matrix<double, Eigen::Dynamic, 1, Eigen::ColMajor, MAX_DIMENSION, 1>;

double window_scale()
{
    return std::fmin(std::fabs(setup.x_max - setup.x_min), std::fabs(setup.y_max - setup.y_min));
}

bool within(double v, double lo, double hi)
{
    const double a = std::fmin(lo, hi), b = std::fmax(lo, hi), m = WINDOW_MARGIN * (b - a);
    return v >= a - m && v <= b + m;
}

double axis_value(const double *x, int axis)
{
    return axis >= 1 && axis <= setup.dimension ? x[axis - 1] : 0.0;
}

// Inside the PhasePort window (and the z range in 3-D) widened by the margin.
bool near_window(const double *x)
{
    if (!within(axis_value(x, setup.axis_x), setup.x_min, setup.x_max) ||
        !within(axis_value(x, setup.axis_y), setup.y_min, setup.y_max))
        return false;
    return setup.dimension < 3 || within(axis_value(x, setup.axis_z), setup.z_min, setup.z_max);
}

// The real eigenvalue of branch b and its sign, or false.
bool branch_direction(const Equilibrium &e, int is_map, int b, int *index, double *sign)
{
    const double tol = 1e-9;
    int found = 0;
    for (int i = 0; i < e.dimension; i++) {
        if (std::fabs(e.im[i]) > tol * (1 + std::fabs(e.re[i])))
            continue;
        const double measure = is_map ? std::fabs(e.re[i]) - 1 : e.re[i];
        if (std::fabs(measure) <= 1e-6 || (is_map && e.re[i] == 0.0))
            continue;
        if (b / 2 == found) {
            *index = i;
            *sign = b % 2 ? -1.0 : 1.0;
            return true;
        }
        found++;
    }
    return false;
}

template <template <int, int> class M>
bool plain_step(double *x, double *out)
{
    const RhsFunction f = rhs_function(setup.current_equation);
    const double h = setup.step_size;
    switch (setup.dimension) {
    case 1: return M<1, MAX_DIMENSION>::step(f, x, out, h);
    case 2: return M<2, MAX_DIMENSION>::step(f, x, out, h);
    case 3: return M<3, MAX_DIMENSION>::step(f, x, out, h);
    case 4: return M<4, MAX_DIMENSION>::step(f, x, out, h);
    case 5: return M<5, MAX_DIMENSION>::step(f, x, out, h);
    case 6: return M<6, MAX_DIMENSION>::step(f, x, out, h);
    case 7: return M<7, MAX_DIMENSION>::step(f, x, out, h);
    case 8: return M<8, MAX_DIMENSION>::step(f, x, out, h);
    case 9: return M<9, MAX_DIMENSION>::step(f, x, out, h);
    default: return true;
    }
}

// ORDER ALGORITHM: the flows' methods; true when the step left the bounds.
bool (*const FLOW_STEPS[])(double *x, double *out) = {
    plain_step<stages::Difference>, plain_step<stages::Euler>, plain_step<stages::ImprovedEuler>,
    plain_step<stages::RungeKutta>};
static_assert(sizeof FLOW_STEPS / sizeof FLOW_STEPS[0] == ALGORITHM_COUNT,
              "one entry per algorithm");

double speed(const double *x)
{
    double state[MAX_DIMENSION], r[MAX_DIMENSION] = {};
    for (int i = 0; i < MAX_DIMENSION; i++)
        state[i] = x[i];
    evaluate_rhs(state, r, RHS_UNCHECKED);
    double s = 0;
    for (int i = 0; i < setup.dimension; i++)
        s += r[i] * r[i];
    return std::sqrt(s);
}

void append(SeparatrixBranch &out, const double *x, bool gap)
{
    CurveState p{};
    for (int i = 0; i < setup.dimension; i++)
        p[(size_t)i] = x[i];
    out.points.push_back(p);
    out.gap.push_back(gap ? 1 : 0);
}

// The orbit from start, forward or backward in time (the step's sign).
int trace_flow(const double *start, bool forward, CurvePoll poll, SeparatrixBranch &out)
{
    const double h = setup.step_size;
    setup.step_size = forward ? std::fabs(h) : -std::fabs(h);
    const double span = std::fabs(setup.t_end - setup.ic_time) / std::fabs(h);
    const long steps = span < (double)MAX_FLOW_STEPS ? (long)span : MAX_FLOW_STEPS;
    const double rest = NEAR_REST * window_scale();
    double x[MAX_DIMENSION] = {}, next[MAX_DIMENSION] = {};
    for (int i = 0; i < setup.dimension; i++)
        x[i] = start[i];
    append(out, x, true);
    int ended = 1;
    for (long s = 1; s <= steps; s++) {
        if (FLOW_STEPS[setup.algorithm](x, next))
            break;
        for (int i = 0; i < MAX_DIMENSION; i++)
            x[i] = next[i];
        append(out, x, false);
        if (!near_window(x) || speed(x) < rest)
            break;
        if (s % POLL_STEPS == 0 && poll && poll()) {
            ended = 0;
            break;
        }
    }
    setup.step_size = h;
    return ended;
}

bool apply_map(double *x)
{
    double state[MAX_DIMENSION], r[MAX_DIMENSION] = {};
    for (int i = 0; i < MAX_DIMENSION; i++)
        state[i] = x[i];
    evaluate_rhs(state, r, RHS_UNCHECKED);
    for (int i = 0; i < setup.dimension; i++) {
        if (beyond_blowup_limit(r[i]))
            return false;
        x[i] = r[i];
    }
    return true;
}

// The preimage of x by Newton's method from x itself; false when it fails.
bool invert_map(double *x)
{
    const int n = setup.dimension;
    Vector y(n), target(n);
    for (int i = 0; i < n; i++)
        y[i] = target[i] = x[i];
    for (int it = 0; it < NEWTON_STEPS; it++) {
        double f[MAX_DIMENSION], j[MAX_DIMENSION][MAX_DIMENSION], point[MAX_DIMENSION] = {};
        for (int i = 0; i < n; i++)
            point[i] = y[i];
        exact_jacobian(point, f, j);
        Matrix jm(n, n);
        Vector g(n);
        for (int r = 0; r < n; r++) {
            g[r] = f[r] - target[r];
            for (int c = 0; c < n; c++)
                jm(r, c) = j[r][c];
        }
        Eigen::FullPivLU<Matrix> lu(jm);
        if (!lu.isInvertible())
            return false;
        const Vector dy = lu.solve(-g);
        y += dy;
        if (!std::isfinite(y.squaredNorm()) || y.cwiseAbs().maxCoeff() > BLOWUP_LIMIT)
            return false;
        if (dy.cwiseAbs().maxCoeff() <= 1e-13 * (1 + y.cwiseAbs().maxCoeff())) {
            for (int i = 0; i < n; i++)
                x[i] = y[i];
            return true;
        }
    }
    return false;
}

// Domain points x* + sign s v, s from eps to eps * stretch (the stretch of
// one round), mapped (or inverted) round after round.
int trace_map(const Equilibrium &e, int index, double sign, CurvePoll poll, SeparatrixBranch &out)
{
    const int n = e.dimension;
    const double lambda = e.re[index];
    const int per_round = lambda < 0 ? 2 : 1;  // a flipping direction returns after two
    const bool unstable = std::fabs(lambda) > 1;
    const double stretch =
        std::pow(unstable ? std::fabs(lambda) : 1 / std::fabs(lambda), per_round);
    const double eps = separatrix_offset(), gap = LINE_GAP * window_scale();
    static double points[DOMAIN_POINTS][MAX_DIMENSION];
    bool alive[DOMAIN_POINTS];
    for (int k = 0; k < DOMAIN_POINTS; k++) {
        const double s = eps * std::pow(stretch, (double)k / DOMAIN_POINTS);
        for (int i = 0; i < MAX_DIMENSION; i++)
            points[k][i] = i < n ? e.x[i] + sign * s * e.vector_re[index][i] : 0.0;
        alive[k] = true;
    }
    double last[MAX_DIMENSION];
    bool joined = false;  // a point was appended: last holds it
    for (int round = 0; round < MAX_MAP_ROUNDS; round++) {
        int live = 0;
        for (int k = 0; k < DOMAIN_POINTS; k++) {
            if (!alive[k])
                continue;
            double d = 0;
            for (int i = 0; i < n; i++)
                d = std::fmax(d, std::fabs(points[k][i] - last[i]));
            append(out, points[k], !joined || d > gap);
            for (int i = 0; i < n; i++)
                last[i] = points[k][i];
            for (int m = 0; m < per_round && alive[k]; m++)
                alive[k] = unstable ? apply_map(points[k]) : invert_map(points[k]);
            alive[k] = alive[k] && near_window(points[k]);
            joined = true;
            live += alive[k];
        }
        if (live == 0)
            break;
        if (poll && poll())
            return 0;
    }
    return 1;
}

}  // namespace

double separatrix_offset()
{
    return 1e-3 * window_scale();
}

int separatrix_branch_count(const Equilibrium &e, int is_map)
{
    if (e.stable == 0 || e.unstable == 0)
        return 0;
    int index;
    double sign;
    int count = 0;
    while (branch_direction(e, is_map, count, &index, &sign))
        count++;
    return count;
}

int trace_separatrix(const Equilibrium &e, int is_map, int b, CurvePoll poll, SeparatrixBranch &out)
{
    out = SeparatrixBranch{};
    int index;
    double sign;
    if (!branch_direction(e, is_map, b, &index, &sign))
        return 1;
    out.unstable = is_map ? std::fabs(e.re[index]) > 1 : e.re[index] > 0;
    if (is_map)
        return trace_map(e, index, sign, poll, out);
    double start[MAX_DIMENSION] = {};
    const double eps = separatrix_offset();
    for (int i = 0; i < e.dimension; i++)
        start[i] = e.x[i] + sign * eps * e.vector_re[index][i];
    return trace_flow(start, out.unstable != 0, poll, out);
}
