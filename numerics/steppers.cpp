// Difference, Euler, Improved Euler and Runge-Kutta, written once as
// templates on the dimension and the right-hand side. For a built-in the
// formula and its dimension are compile-time constants, so the formula is
// inlined into the stages and the loops unroll; user equations get the
// dimension by a switch and call their evaluator. Knows no time, no views.
#include "numerics/steppers.h"

#include <cstddef>
#include <utility>

#include "equations/builtins.h"
#include "shell/setup_state.h"

namespace {

// One step method per built-in, indexed by equation.
template <template <int> class M>
struct StepMethodTable {
    StepMethod entry[FIXED_EQUATIONS];
};

// evaluate_rhs(v, k, 1) with the dimension fixed: f(v, k), the blow-up
// check for the set being advanced, and whether its flag is now set.
// F is any callable with the shape of RhsFunction. Always inlined: the
// four stages of a step must compile into one body.
template <int N, class F>
[[gnu::always_inline]] inline bool stage_blew_up(F f, double *v, double *k)
{
    f(v, k);
    bool beyond = false;
    for (int i = 0; i < N; i++)
        beyond |= beyond_blowup_limit(k[i]);
    uint8_t &flag = orbit_run.ic_out_of_bounds[orbit_run.current_ic];
    if (beyond)
        flag = 1;
    return flag != 0;
}

// Stage vectors have room for every coordinate, as a formula may read or
// write more components than N when the dimension disagrees with it; they
// start at 0 so that such reads are defined. Stage points live in a local
// vector rather than in out (out is meaningless after a blow-up anyway),
// which keeps them in registers; each is built from x.
using Stage = double[MAX_DIMENSION];

template <int N>
struct Difference {
    template <class F>
    static void step(F f, double *x, double *out)
    {
        stage_blew_up<N>(f, x, out);
    }
};

template <int N>
struct Euler {
    template <class F>
    static void step(F f, double *x, double *out)
    {
        const double h = setup.step_size;
        Stage k1 = {};
        if (stage_blew_up<N>(f, x, k1))
            return;
        for (int i = 0; i < N; i++)
            out[i] = x[i] + h * k1[i];
    }
};

// Heun's predictor-corrector.
template <int N>
struct ImprovedEuler {
    template <class F>
    static void step(F f, double *x, double *out)
    {
        const double h = setup.step_size;
        Stage k1 = {}, k2 = {}, y = {};
        if (stage_blew_up<N>(f, x, k1))
            return;
        for (int i = 0; i < N; i++)
            y[i] = x[i] + h * k1[i];
        if (stage_blew_up<N>(f, y, k2))
            return;
        for (int i = 0; i < N; i++)
            out[i] = x[i] + (0.5 * h) * (k1[i] + k2[i]);
    }
};

// The classic fourth-order scheme. The first evaluation is made on x
// itself, so a phase reduction lands in the stored state before any stage
// point is built from it.
template <int N>
struct RungeKutta {
    template <class F>
    static void step(F f, double *x, double *out)
    {
        const double h = setup.step_size;
        const double g = 0.5 * h;
        Stage k1 = {}, k2 = {}, k3 = {}, k4 = {}, y = {};
        if (stage_blew_up<N>(f, x, k1))
            return;
        for (int i = 0; i < N; i++)
            y[i] = x[i] + g * k1[i];
        if (stage_blew_up<N>(f, y, k2))
            return;
        for (int i = 0; i < N; i++)
            y[i] = x[i] + g * k2[i];
        if (stage_blew_up<N>(f, y, k3))
            return;
        for (int i = 0; i < N; i++)
            y[i] = x[i] + h * k3[i];
        if (stage_blew_up<N>(f, y, k4))
            return;
        for (int i = 0; i < N; i++)
            out[i] = x[i] + (h / 6) * (k1[i] + 2 * (k2[i] + k3[i]) + k4[i]);
    }
};

// A built-in known at compile time, as a callable the stages can inline.
template <int K>
struct Builtin {
    void operator()(double *x, double *r) const { BUILTINS[K].rhs(x, r); }
};

// Method M for built-in K at its catalogue dimension.
template <template <int> class M, int K>
void step_builtin(double *x, double *out)
{
    M<BUILTINS[K].dimension>::step(Builtin<K>(), x, out);
}

template <template <int> class M, std::size_t... K>
constexpr StepMethodTable<M> make_builtin_steps(std::index_sequence<K...>)
{
    return {{&step_builtin<M, K>...}};
}

// Method M through the run-time right-hand side of the current equation,
// for user equations and for a dimension that differs from the catalogue.
// A dimension outside 1..9 computes nothing.
template <template <int> class M>
void step_generic(double *x, double *out)
{
    RhsFunction f = rhs_function(setup.current_equation);
    switch (setup.dimension) {
    case 1: M<1>::step(f, x, out); break;
    case 2: M<2>::step(f, x, out); break;
    case 3: M<3>::step(f, x, out); break;
    case 4: M<4>::step(f, x, out); break;
    case 5: M<5>::step(f, x, out); break;
    case 6: M<6>::step(f, x, out); break;
    case 7: M<7>::step(f, x, out); break;
    case 8: M<8>::step(f, x, out); break;
    case 9: M<9>::step(f, x, out); break;
    default: break;
    }
}

template <template <int> class M>
void step_with(double *x, double *out)
{
    static constexpr StepMethodTable<M> builtin_steps =
        make_builtin_steps<M>(std::make_index_sequence<FIXED_EQUATIONS>());
    const int k = setup.current_equation;
    if (k >= 0 && k < FIXED_EQUATIONS && BUILTINS[k].dimension == setup.dimension)
        builtin_steps.entry[k](x, out);
    else
        step_generic<M>(x, out);
}

} // namespace

void step_difference(double *x, double *out)
{
    step_with<Difference>(x, out);
}

void step_euler(double *x, double *out)
{
    step_with<Euler>(x, out);
}

void step_improved_euler(double *x, double *out)
{
    step_with<ImprovedEuler>(x, out);
}

void step_runge_kutta(double *x, double *out)
{
    step_with<RungeKutta>(x, out);
}

// ORDER ALGORITHM: index is the value of setup.algorithm.
static const StepMethod METHODS[] = {
    step_difference, step_euler, step_improved_euler, step_runge_kutta};
static const char *const METHOD_NAMES[] = {
    "Difference", "Euler", "Improved-Euler", "Runge-Kutta"};

StepMethod step_method(int algorithm)
{
    return algorithm >= 0 && algorithm < 4 ? METHODS[algorithm] : nullptr;
}

void step_current_method(double *x, double *out)
{
    if (StepMethod method = step_method(setup.algorithm))
        method(x, out);
}

const char *algorithm_name(int algorithm)
{
    return algorithm >= 0 && algorithm < 4 ? METHOD_NAMES[algorithm] : "";
}
