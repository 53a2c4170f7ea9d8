// Test support: the formulas and codes of the compiler and evaluator tests,
// kept here so that the test of the native rows runs every one of them
// through both back-ends as well. Plain data; depends on nothing.
#pragma once

#include <string>
#include <vector>

using Lines = std::vector<std::string>;

extern const Lines DIVISION;   // the messages of a division by 0
extern const Lines LOGARITHM;  // the messages of the log of a number <= 0

// A formula and its PostfixCode (nullptr: refused), in an equation of
// dimension 3 with parameters a and h and constants c1 and c2.
struct Compiles {
    const char *formula;
    const char *code;
};
extern const std::vector<Compiles> COMPILES;

// Accepted formulas and their values at x = (2, 3, 2), a = 1.5, h = 2.5,
// c1 = 2, c2 = 3.
struct Evaluates {
    const char *formula;
    double value;
};
extern const std::vector<Evaluates> EVALUATES;

// A PostfixCode in an equation of dimension 2 with parameters a = 7, x = 5,
// c = 6 and the constants given, at x = (x1, x2): its value and messages.
struct Case {
    const char *code;
    double x1, x2;
    std::vector<double> constants;
    double value;
    Lines messages;
};
extern const std::vector<Case> CASES;

// Longer codes over up to nine coordinates, parameters a and b, constants
// c1 and c2; a code naming a coordinate beyond the dimension is refused.
extern const std::vector<const char *> LONG_CODES;
