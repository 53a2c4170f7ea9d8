// The blocks of one set of the built-ins of odd dimension, built without the
// vectoriser (CMakeLists.txt); those of even dimension are steppers.cpp's.
// See step_blocks.h.
#include <utility>

#include "numerics/step_blocks.h"
#include "numerics/step_builtins.h"
#include "numerics/step_stages.h"
#include "shell/records/setup_state.h"

namespace {

using stages::Difference;
using stages::Euler;
using stages::ImprovedEuler;
using stages::RungeKutta;
using step_builtins::builtin_block;
using step_builtins::BuiltinTable;

template <template <int, int> class M>
StepBlock odd_block()
{
    static constexpr BuiltinTable<StepBlock> blocks =
        step_blocks::make_builtin_blocks<M, true>(std::make_index_sequence<FIXED_EQUATIONS>());
    return builtin_block<StepBlock>(blocks, nullptr);
}

template <template <int, int> class M>
TimedBlock odd_timed_block()
{
    static constexpr BuiltinTable<TimedBlock> blocks =
        step_blocks::make_builtin_timed_blocks<M, true>(
            std::make_index_sequence<FIXED_EQUATIONS>());
    return builtin_block<TimedBlock>(blocks, nullptr);
}

// Indexed by Algorithm.
StepBlock (*const ODD_BLOCKS[])() = {odd_block<Difference>, odd_block<Euler>,
                                     odd_block<ImprovedEuler>, odd_block<RungeKutta>};
TimedBlock (*const ODD_TIMED_BLOCKS[])() = {odd_timed_block<Difference>, odd_timed_block<Euler>,
                                            odd_timed_block<ImprovedEuler>,
                                            odd_timed_block<RungeKutta>};
static_assert(sizeof ODD_BLOCKS / sizeof ODD_BLOCKS[0] == ALGORITHM_COUNT, "one per algorithm");

}  // namespace

StepBlock odd_dimension_block(int algorithm)
{
    return is_algorithm(algorithm) ? ODD_BLOCKS[algorithm]() : nullptr;
}

TimedBlock odd_dimension_timed_block(int algorithm)
{
    return is_algorithm(algorithm) ? ODD_TIMED_BLOCKS[algorithm]() : nullptr;
}
