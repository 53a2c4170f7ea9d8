// Test support: the shared tables of formulas and codes.
#include "tests/support/formula_cases.h"

#include <cmath>

// Holds formulas and postfix codes as plain data next to the results expected of them. One table
// goes from formula text to code, one from text to a value at a fixed point, and one from code to
// a value and the error lines it raises. The last lists longer codes without expected results, for
// tests that supply their own comparison.
const Lines DIVISION = {"ERROR: Division by 0 !!!", "Check your numbers!"};
const Lines LOGARITHM = {"ERROR: Can't take log of a number <= 0!!!", "Check your numbers!"};

const std::vector<Compiles> COMPILES = {
    {"x1-x2-x3", "x1x2-x3-"},
    {"x1^x2^x3", "x1x2x3^^"},
    {"(x1+x2)*c1", "x1x2+c1*"},
    {"-x1^c1", "x1~c1^"},
    {"-a*sin(x1)+x2^c1", "a~x1$*x2c1^+"},
    {"x1*(-x2)", "x1x2~*"},
    {"-(sin(x1))", "x1$~"},
    {"x1*sin(x2)", "x1x2$*"},
    {"SIN x1", "x1$"},
    {"sinx1", "x1$"},
    {"sin(x1)", "x1$"},
    {"x1/x2*x3", "x1x2/x3*"},
    {"x1-x2*x3+c2", "x1x2x3*-c2+"},
    {"  x1 +   x2 ", "x1x2+"},
    {"((x1))", "x1"},
    {"-x1*x2", "x1~x2*"},
    {"a*x1", "ax1*"},
    {"h", "h"},
    {"x1^-x2", nullptr},  // a minus after an operator is binary
    {"Cos(x1)+EXP x2-log(x3)*Abs(a)/flr(c1)", "x1&x2@+x3!a#*c1?/-"},
};

const std::vector<Evaluates> EVALUATES = {
    // x = (2, 3, 2), a = 1.5, h = 2.5, c1 = 2, c2 = 3
    {"x1-x2-x3", (2.0 - 3.0) - 2.0},
    {"x1^x2^x3", 512.0},  // 2^(3^2)
    {"-x1^x2", -8.0},     // (-2)^3
    {"-x1^c1", 4.0},      // (-2)^2
    {"x1/x2*x3", 2.0 / 3.0 * 2.0},
    {"a*h-c2/c1", 1.5 * 2.5 - 1.5},
    {"-(x1-x2)*c2", 3.0},
};

const std::vector<Case> CASES = {
    {"x1x2+", 1, 2, {}, 3.0, {}},
    {"x1x2-", 1, 2, {}, -1.0, {}},
    {"x1x2*", 3, 2, {}, 6.0, {}},
    {"x1x2/", 1, 2, {}, 0.5, {}},
    {"x1x2^", 1, 2, {}, 1.0, {}},
    {"x1x2/", 1, 0, {}, 0.0, DIVISION},
    {"x1!", 0, 0, {}, 0.0, LOGARITHM},
    {"x1!", -1, 0, {}, 0.0, LOGARITHM},
    {"x1!", 1, 0, {}, 0.0, {}},
    {"x1!", std::exp(2.0), 0, {}, 2.0, {}},
    {"x1~c1^", 2, 0, {2}, 4.0, {}},
    {"x1#", -3, 0, {}, 3.0, {}},
    {"x1#", 3, 0, {}, 3.0, {}},
    {"x1?", -1.5, 0, {}, -2.0, {}},
    {"x1?", 1.5, 0, {}, 1.0, {}},
    {"x1c1^", -2, 0, {3}, -8.0, {}},
    {"x1c1^", -2, 0, {2}, 4.0, {}},
    {"x1c1^", -2, 0, {-1}, -0.5, {}},
    {"x1c1^", -2, 0, {0.5}, 0.0, {}},
    {"x1c1^", 0, 0, {0}, 0.0, {}},
    {"x1c1^", 0, 0, {-1}, 0.0, {}},
    {"x1c1^", 4, 0, {0.5}, 2.0, {}},
    {"x1$", 0.5, 0, {}, std::sin(0.5), {}},
    {"x1&", 0.5, 0, {}, std::cos(0.5), {}},
    {"x1@", 0.5, 0, {}, std::exp(0.5), {}},
    {"x1~", 0.5, 0, {}, -0.5, {}},
    {"a~x1$*x2c1^+", 0.5, 3, {2}, -7 * std::sin(0.5) + 9.0, {}},
    {"x", 0, 0, {}, 5.0, {}},    // parameter x, no number after it
    {"c", 0, 0, {}, 6.0, {}},    // parameter c
    {"c2", 0, 0, {1}, 6.0, {}},  // c2 beyond the constants: parameter c
    {"x3", 0, 0, {}, 5.0, {}},   // x3 beyond the dimension: parameter x
    {"x2x1-", 1, 4, {}, 3.0, {}},
};

const std::vector<const char *> LONG_CODES = {
    "x1x2x3^^",     "x1c1-x2c2+/", "ax1*x9$x8&*-",     "x1x2x3x4x5x6x7x8x9++++++++",
    "x1~x2~*x3#?+", "x5@!",        "bx4*x3x2/-c1x6*+", "x7x1-x2-x3-x4-",
};
