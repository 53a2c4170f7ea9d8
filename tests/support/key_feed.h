// Test support: drives the dialogue in-process. Keys come from a key script
// through the headless back-end; every prompt-line exchange is recorded.
#pragma once

#include <string>
#include <vector>

// Thrown when the program waits for a key after the script is used up.
struct KeysUsedUp {};

// Fresh state for a dialogue test: kernel reset, SetupState and OrbitRun at
// program start, keys from `keys` (key-script notation), transcript on.
void feed_keys(const std::string &keys);
// Prompt-line exchanges since feed_keys, as transcript lines.
std::vector<std::string> exchanges();
