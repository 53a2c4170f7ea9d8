// Test support: drives the dialogue in-process. Keys come from a key script
// through the headless back-end; every prompt-line exchange is recorded.
#pragma once

#include <string>
#include <vector>

// Thrown when the program waits for a key after the script is used up.
struct KeysUsedUp {};

// Fresh state for a dialogue test: every process-wide record at program
// start (reset_program_state), keys from `keys` (key-script notation),
// transcript on.
void feed_keys(const std::string &keys);
// The next keys and a fresh transcript, every record kept as it is.
void feed_more_keys(const std::string &keys);
// feed_keys, then the fixed library loaded from files/equation and the
// defaults set, as start-up leaves them before the first screen. 1 when the
// library loaded.
int start_with_library(const std::string &keys);
// The table index of the equation named `name`, -1 when none is.
int equation_named(const std::string &name);
// Lorenz current, Runge-Kutta at step 0.01 from time 0, with two sets of
// initial conditions (1, 2, 3) and (-4, 0.5, 20); 1 when lorenz is loaded.
int make_lorenz_two_sets();
// Prompt-line exchanges since feed_keys, as transcript lines.
std::vector<std::string> exchanges();
// The texts of the "message: " exchanges since feed_keys, prefix removed.
std::vector<std::string> messages();
// How many exchanges since feed_keys are exactly `line`.
int count_exchange(const std::string &line);
