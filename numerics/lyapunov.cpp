// Tangent vectors carried by dual-number steps, their Gram-Schmidt
// orthonormalisation and the averaging of their stretches. Per built-in the
// formula and dimension are compile-time constants, as in the steppers;
// other equations go through rhs_dual with the dimension by a switch.
#include "numerics/lyapunov.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "equations/builtins.h"
#include "equations/rhs_dual.h"
#include "numerics/step_stages.h"

namespace {

// Stretches are multiplied up between logs while they stay in this range.
constexpr double STRETCH_LOW = 1e-100, STRETCH_HIGH = 1e100;

struct Tangents {
    double x[MAX_DIMENSION];
    double q[MAX_DIMENSION][MAX_DIMENSION];  // q[j]: tangent vector j, orthonormal
    double logs[MAX_DIMENSION];              // sum of the logs of q[j]'s stretches
    double stretch[MAX_DIMENSION];           // product of stretches not yet in logs
};

void flush_stretch(Tangents &t, int j)
{
    t.logs[j] += std::log(t.stretch[j]);
    t.stretch[j] = 1.0;
}

// Modified Gram-Schmidt on the columns w_j = (b[i].d[j]): q becomes their
// orthonormal basis, and each column's length after the earlier ones were
// taken out is its stretch. A column of length 0 keeps its old direction.
template <int N, class D>
void orthonormalise(const D *b, Tangents &t, bool count)
{
    double w[N][N];
    for (int j = 0; j < N; j++)
        for (int i = 0; i < N; i++)
            w[j][i] = b[i].d[j];
    for (int j = 0; j < N; j++) {
        for (int k = 0; k < j; k++) {
            double dot = 0.0;
            for (int i = 0; i < N; i++)
                dot += w[k][i] * w[j][i];
            for (int i = 0; i < N; i++)
                w[j][i] -= dot * w[k][i];
        }
        double norm = 0.0;
        for (int i = 0; i < N; i++)
            norm += w[j][i] * w[j][i];
        norm = std::sqrt(norm);
        if (norm > 0.0 && norm <= HUGE_VAL) {
            const double scale = 1.0 / norm;
            for (int i = 0; i < N; i++)
                w[j][i] *= scale;
        } else
            for (int i = 0; i < N; i++)
                w[j][i] = t.q[j][i];
        if (!count)
            continue;
        t.stretch[j] *= norm;
        if (!(t.stretch[j] >= STRETCH_LOW && t.stretch[j] <= STRETCH_HIGH))
            flush_stretch(t, j);
    }
    for (int j = 0; j < N; j++)
        for (int i = 0; i < N; i++)
            t.q[j][i] = w[j][i];
}

// Steps of a flow between two orthonormalisations: over so few steps the
// tangent vectors cannot grow far apart in size or direction. A map's are
// made orthonormal after every iterate.
constexpr int FLOW_STEPS_PER_QR = 4;

// Up to n steps of Method with f on Dual<N>, vectors of S numbers; the
// steps taken, fewer when the step after them left the bounds. The tangent
// vectors are made orthonormal every few steps and after the last.
template <class Method, int N, int S, class F>
long tangent_block(F f, Tangents &t, long n, bool count)
{
    using D = Dual<N>;
    const double h = setup.step_size;
    const int every = is_map() ? 1 : FLOW_STEPS_PER_QR;
    D a[S] = {}, b[S] = {};
    for (int i = 0; i < N; i++) {
        a[i].v = t.x[i];
        for (int j = 0; j < N; j++)
            a[i].d[j] = t.q[j][i];
    }
    for (long s = 0; s < n; s++) {
        if (Method::step(f, a, b, h)) {
            // t holds the state at the last orthonormalisation: bring it to
            // the last good step, the vectors made orthonormal there.
            for (int i = 0; i < N; i++)
                t.x[i] = a[i].v;
            orthonormalise<N>(a, t, count);
            return s;
        }
        for (int i = 0; i < N; i++)
            a[i] = b[i];
        if ((s + 1) % every != 0 && s + 1 < n)
            continue;
        for (int i = 0; i < N; i++)
            t.x[i] = b[i].v;
        orthonormalise<N>(b, t, count);
        for (int i = 0; i < N; i++)
            for (int j = 0; j < N; j++)
                a[i].d[j] = t.q[j][i];
    }
    return n;
}

using TangentBlock = long (*)(Tangents &t, long n, bool count);

template <int K>
struct DualBuiltin {
    template <class T>
    void operator()(T *x, T *r) const
    {
        BUILTIN_FORMULAS<T>[K](x, r);
    }
};

struct DualRhs {
    template <int N>
    void operator()(Dual<N> *x, Dual<N> *r) const
    {
        rhs_dual(x, r);
    }
};

template <template <int, int> class M, int K>
long builtin_block(Tangents &t, long n, bool count)
{
    constexpr int N = BUILTINS[K].dimension;
    return tangent_block<M<N, N>, N, N>(DualBuiltin<K>(), t, n, count);
}

template <template <int, int> class M, std::size_t... K>
constexpr std::array<TangentBlock, FIXED_EQUATIONS> builtin_blocks(std::index_sequence<K...>)
{
    return {{&builtin_block<M, K>...}};
}

template <template <int, int> class M, int N>
long generic_block(Tangents &t, long n, bool count)
{
    return tangent_block<M<N, MAX_DIMENSION>, N, MAX_DIMENSION>(DualRhs(), t, n, count);
}

template <template <int, int> class M>
TangentBlock block_for_current_equation()
{
    static constexpr std::array<TangentBlock, FIXED_EQUATIONS> builtins =
        builtin_blocks<M>(std::make_index_sequence<FIXED_EQUATIONS>());
    static constexpr TangentBlock generic[] = {nullptr,
                                               generic_block<M, 1>,
                                               generic_block<M, 2>,
                                               generic_block<M, 3>,
                                               generic_block<M, 4>,
                                               generic_block<M, 5>,
                                               generic_block<M, 6>,
                                               generic_block<M, 7>,
                                               generic_block<M, 8>,
                                               generic_block<M, 9>};
    const int k = setup.current_equation, n = setup.dimension;
    if (n < 1 || n > MAX_DIMENSION)
        return nullptr;
    if (k >= 0 && k < FIXED_EQUATIONS && BUILTINS[k].dimension == n)
        return builtins[(std::size_t)k];
    return generic[n];
}

// ORDER ALGORITHM
TangentBlock (*const BLOCKS[])() = {block_for_current_equation<stages::Difference>,
                                    block_for_current_equation<stages::Euler>,
                                    block_for_current_equation<stages::ImprovedEuler>,
                                    block_for_current_equation<stages::RungeKutta>};
static_assert(sizeof BLOCKS / sizeof BLOCKS[0] == ALGORITHM_COUNT, "one entry per algorithm");

// Steps from..to of the run in chunks between polls; false when stopped,
// with *end set.
bool run_steps(TangentBlock block, Tangents &t, long from, long to, long total, bool count,
               LyapunovPoll poll, int *end)
{
    for (long done = from; done < to;) {
        const long n = to - done < LYAPUNOV_POLL_STEPS ? to - done : LYAPUNOV_POLL_STEPS;
        const long taken = block(t, n, count);
        done += taken;
        if (taken < n) {
            *end = LYAPUNOV_ESCAPED;
            return false;
        }
        if (poll && poll(done, total)) {
            *end = LYAPUNOV_ABORTED;
            return false;
        }
    }
    return true;
}

void sort_decreasing(double *v, int n)
{
    for (int i = 1; i < n; i++)
        for (int k = i; k > 0 && v[k] > v[k - 1]; k--)
            std::swap(v[k], v[k - 1]);
}

void fill_result(const Tangents &t, int n, long steps, LyapunovResult &out)
{
    // A map's exponents are per iterate, a flow's per unit of time.
    const double time = is_map() ? (double)steps : (double)steps * std::fabs(setup.step_size);
    out.dimension = n;
    out.steps = steps;
    out.sum = 0.0;
    for (int j = 0; j < n; j++)
        out.exponents[j] = t.logs[j] / time;
    sort_decreasing(out.exponents, n);
    for (int j = 0; j < n; j++)
        out.sum += out.exponents[j];
    out.kaplan_yorke = kaplan_yorke_dimension(out.exponents, n);
}

}  // namespace

int lyapunov_spectrum(const double *start, long transient, long steps, LyapunovPoll poll,
                      LyapunovResult &out)
{
    const int n = setup.dimension;
    if (steps < 1 || transient < 0 || !is_algorithm(setup.algorithm))
        return LYAPUNOV_REFUSED;
    const TangentBlock block = BLOCKS[setup.algorithm]();
    if (!block)
        return LYAPUNOV_REFUSED;
    Tangents t{};
    for (int i = 0; i < n; i++) {
        t.x[i] = start[i];
        t.q[i][i] = 1.0;
        t.stretch[i] = 1.0;
    }
    int end = LYAPUNOV_DONE;
    const long total = transient + steps;
    const bool ran = run_steps(block, t, 0, transient, total, false, poll, &end) &&
                     run_steps(block, t, transient, total, total, true, poll, &end);
    for (int i = 0; i < n; i++)
        out.state[i] = t.x[i];
    if (!ran)
        return end;
    for (int j = 0; j < n; j++)
        flush_stretch(t, j);
    fill_result(t, n, steps, out);
    return LYAPUNOV_DONE;
}

double largest_lyapunov_exponent(const double *start, long transient, long steps, LyapunovPoll poll,
                                 int *end)
{
    LyapunovResult result;
    const int e = lyapunov_spectrum(start, transient, steps, poll, result);
    if (end)
        *end = e;
    return e == LYAPUNOV_DONE ? result.exponents[0] : NAN;
}

double kaplan_yorke_dimension(const double *exponents, int n)
{
    double partial = 0.0;
    for (int k = 0; k < n; k++) {
        if (partial + exponents[k] < 0.0)
            return k + partial / std::fabs(exponents[k]);
        partial += exponents[k];
    }
    return n;
}
