// Step blocks of a typed equation as machine code: the method's stages and
// the rows of the current user equation in one loop, with the state in
// registers where they hold it, computing exactly what the single steps
// through the compiled rows compute. Where the build has no JIT none are made.
#pragma once

#include "numerics/steppers.h"

// The block of method algorithm 0..3 for the current user equation, made
// on first use after its rows were compiled again; nullptr when its rows do
// not run as machine code or the block could not be made (the caller then
// takes the single steps).
StepBlock native_step_block(int algorithm);

// Makes the blocks of all four methods for the current rows now, where
// they run as machine code; nothing otherwise.
void prepare_native_step_blocks();
