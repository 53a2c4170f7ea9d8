// Every process-wide record back to its program-start state: the one reset
// the tests use so that each starts clean, whatever ran before it in the
// same process. It lives on top because it reaches every layer's records.
#pragma once

// SetupState and OrbitRun (closing the listing file), the EquationTable,
// the current rows, the pens, the panel cursors and field texts, the
// Poincare and 1d Stairs runs, the editor's refusal, the prompt line and the kernel (screen black,
// standard palette). The equation library is not loaded.
void reset_program_state();
