// The every-step road's compiled loops: one per built-in and flow method,
// the built-in's formula inlined into the stages of step_stages.h with the
// test per step of a block of one step, so a step gives the block's bits
// without a call into the steppers, their setup or their copies.
#include <cstddef>
#include <utility>

#include "equations/builtins.h"
#include "numerics/every_step_road.h"
#include "numerics/step_stages.h"
#include "numerics/steppers.h"
#include "shell/records/setup_state.h"

namespace {

// Built-in K, as a callable the stages inline.
template <int K>
struct Formula {
    void operator()(double *x, double *r) const { BUILTINS[K].rhs(x, r); }
};

// Each step is computed before the previous one is shown, so that the
// drawing overlaps it; the state moves on to a step only once it is shown.
template <class Method, int N, class F>
[[gnu::always_inline]] inline bool steps_shown(F f, EveryStepRun &run)
{
    double *const x = orbit_run.orbit_state[0];
    double shown[MAX_DIMENSION] = {};
    double a[N], b[N];
    for (int i = 0; i < N; i++)
        a[i] = x[i];
    const TimeRule rule = run.rule;
    const double h = run.h;
    orbit_run.current_ic = 0;
    bool stepped = rule.within_end(run.t) && !Method::step(f, a, b, h);
    while (stepped) {
        for (int i = 0; i < N; i++)
            x[i] = shown[i] = a[i] = b[i];
        const double t_next = next_time(run.t);
        run.steps++;
        stepped = rule.within_end(t_next) && !Method::step(f, a, b, h);
        show_every_step(run, shown);
        if (!every_step_on(run, t_next))
            return false;
    }
    return true;
}

template <template <int, int> class M, int K>
bool builtin_loop(EveryStepRun &run)
{
    constexpr int N = BUILTINS[K].dimension;
    return steps_shown<M<N, N>, N>(Formula<K>(), run);
}

struct LoopTable {
    EveryStepLoop entry[FIXED_EQUATIONS];
};

template <template <int, int> class M, std::size_t... K>
constexpr LoopTable make_loops(std::index_sequence<K...>)
{
    return {{&builtin_loop<M, K>...}};
}

constexpr auto EQUATIONS = std::make_index_sequence<FIXED_EQUATIONS>();
// Indexed by Algorithm; Difference (a map) never takes the road.
constexpr LoopTable LOOPS[ALGORITHM_COUNT] = {
    {}, make_loops<stages::Euler>(EQUATIONS), make_loops<stages::ImprovedEuler>(EQUATIONS),
    make_loops<stages::RungeKutta>(EQUATIONS)};

}  // namespace

EveryStepLoop every_step_loop(int algorithm)
{
    const int k = setup.current_equation;
    if (step_blocks_generic_only || k < 0 || k >= FIXED_EQUATIONS ||
        BUILTINS[k].dimension != setup.dimension)
        return nullptr;
    if (!is_algorithm(algorithm))
        algorithm = ALGORITHM_RUNGE_KUTTA;
    return LOOPS[algorithm].entry[k];
}
