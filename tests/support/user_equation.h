// Test support: a user-defined equation made current in-process, with no
// library file read. Depends on the equation table, SetupState, the
// compiler's symbol table and key_feed.
#pragma once

#include <vector>

// The dimension, parameters (letters and values, in order) and constants
// of the user record under test.
struct Equation {
    int dimension;
    const char *letters;
    std::vector<double> parameter_values;
    std::vector<double> constants;
};

// A fresh transcript (feed_keys("")) and equation table; the first user
// record (FIXED_EQUATIONS) holds e, named "user", and is the last and the
// current equation, with its dimension and its symbol table built. The rows
// are left to the caller.
void make_user_current(const Equation &e);
