// Step blocks where the build has no JIT: none are made, and typed
// equations take the single steps.
#include "numerics/native_blocks.h"

StepBlock native_step_block(int)
{
    return nullptr;
}

void prepare_native_step_blocks() {}
