// Typed equations give the same bits on every road their rows can take:
// machine code natively, WebAssembly made at run time in the node build
// (`make web-test` runs these tests against it), the compiled rows where
// neither is made. Each run writes its shown steps with F6 (every double in
// full), and the files are compared whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/kalivo_run.h"

namespace {

struct Typed {
    const char *name;
    int kind;  // 0 map, 1 vector field
    int dimension;
    const char *parameters;  // the count, then "letter\nvalue\n" each
    const char *constants;   // the count, then each value
    std::vector<std::string> formulas;
    const char *initial = "";  // keys of the initial conditions, or none
};

// The keys that add t to the library and make it current with the method
// of key algorithm.
std::string add_keys(const Typed &t, char algorithm)
{
    std::string keys = "UAa\n" + std::string(t.name) + "\n" + std::to_string(t.kind) + "\n" +
                       std::to_string(t.dimension) + "\n" + t.parameters + t.constants;
    for (const std::string &f : t.formulas)
        keys += f + "\n";
    return keys + "NA" + algorithm + "D" + std::to_string(t.dimension) + "\nE" + t.name + "\n" +
           t.initial;
}

// The run's CSV (empty when the run failed) from command, in a fresh
// folder holding a copy of the shipped files (an add rewrites them).
std::string shown_steps(const std::string &command, const std::string &keys,
                        const std::string &name)
{
    const std::string dir = test_fresh_path(name);
    const std::string copy = "rm -rf '" + dir + "' && mkdir -p '" + dir + "' && cp -r '" +
                             KALIVO_SOURCE_DIR + "/files' '" + dir + "/'";
    if (std::system(copy.c_str()) != 0)
        return "";
    const std::string key_file = dir + "/run.keys";
    std::FILE *f = std::fopen(key_file.c_str(), "w");
    std::fputs(keys.c_str(), f);
    std::fclose(f);
    const std::string run =
        "cd '" + dir + "' && " + command + " --keys run.keys >/dev/null 2>&1 </dev/null";
    if (std::system(run.c_str()) != 0)
        return "";
    return read_text_file(dir + "/kalivo-orbit-1.csv");
}

// Step size (none for a map) and end time, then Go and the shown steps.
std::string run_keys(const char *step, const char *end)
{
    return (step ? std::string("S") + step + "\n" : std::string()) + "T\n" + end + "\nG<F6>";
}

// The shown steps to t = 40 of typed system t with method algorithm, by the
// program under test and by the native program.
struct BothRoads {
    std::string tested, native;
};

BothRoads shown_on_both_roads(const Typed &t, char algorithm)
{
    const std::string keys = add_keys(t, algorithm) + run_keys(t.kind ? "0.01" : nullptr, "40");
    return {shown_steps(kalivo_command(), keys, "tested"),
            shown_steps("'" KALIVO_BINARY "'", keys, "native")};
}

// The methods of t's kind: Difference for a map, the flow methods for a field.
std::string methods_of(const Typed &t)
{
    return t.kind == 0 ? "D" : "EIR";
}

}  // namespace

// Typed as a built-in is written, with the same operations in the same
// order, a system takes the built-in's steps: functions included, which
// call the same library in the typed rows' code.
TEST(TypedRoads, TypedSystemsStepAsTheBuiltIns)
{
    struct Pair {
        Typed typed;
        const char *builtin;
    };
    const Pair pairs[] = {
        {{"lorenz2",
          1,
          3,
          "3\ns\n10\nr\n28\nb\n2.666667\n",
          "0\n",
          {"s*(x2-x1)", "r*x1-x3*x1-x2", "x2*x1-b*x3"}},
         "lorenz"},
        {{"pend2",
          1,
          2,
          "4\nc\n0.5\ng\n9.81\nl\n1\nm\n1\n",
          "1\n1\n",
          {"x2", "-(c1/l)*(g*sin(x1)+c/m*x2)"}},
         "pendulum"},
        {{"forced2",
          1,
          3,
          "5\nw\n0.9\nc\n0.1\nf\n1\nk\n1\nm\n1\n",
          "1\n1\n",
          {"x2", "-(c/m)*x2-(k/m)*x1+(f/m)*cos(w*x3)", "c1"}},
         "forced"},
    };
    for (const Pair &p : pairs)
        for (char algorithm : {'E', 'I', 'R'}) {
            const std::string run = run_keys("0.01", "3");
            const std::string dimension = "D" + std::to_string(p.typed.dimension) + "\n";
            const std::string typed =
                shown_steps(kalivo_command(), add_keys(p.typed, algorithm) + run, "typed");
            const std::string builtin = shown_steps(
                kalivo_command(),
                std::string("A") + algorithm + dimension + "E" + p.builtin + "\n" + run, "builtin");
            ASSERT_GT(typed.size(), 300u * 30u) << p.builtin << " " << algorithm;
            EXPECT_TRUE(typed == builtin) << p.builtin << " " << algorithm;
        }
}

// Every operator whose result IEEE arithmetic fixes, and the division's
// fault, in maps and fields of several dimensions: the program under test
// gives the native program's bits (the same program natively; the node
// build under `make web-test`, whose own math library may round the
// functions differently, so they are left to the built-in pairs above).
TEST(TypedRoads, EveryOperatorGivesTheNativeBits)
{
    const Typed cases[] = {
        {"ops2",
         1,
         2,
         "1\na\n0.7\n",
         "2\n2\n1\n",
         {"x2", "-a*x1+abs(x2)*x2/(c2+x1*x1)-flr(x2)*c1"}},
        {"ops3", 1, 3, "1\nk\n0.5\n", "1\n0.25\n", {"x2-x3/k", "-x1+x3*c1", "flr(x1)-k*x3*x3*x3"}},
        {"ops1", 0, 1, "1\nr\n3.7\n", "1\n1\n", {"r*x1*(c1-x1)+flr(x1)-abs(-x1)+x1"}, "I0.3\nn"},
        {"div0", 0, 2, "0\n", "1\n1\n", {"x2", "x1/(x2-x2)+c1"}, "I0.3\n0.2\nn"},
    };
    for (const Typed &t : cases)
        for (char algorithm : methods_of(t)) {
            const BothRoads shown = shown_on_both_roads(t, algorithm);
            const std::string &tested = shown.tested, &native = shown.native;
            // The header and a row per shown step, 0..40.
            ASSERT_GE(std::count(native.begin(), native.end(), '\n'), 42)
                << t.name << " " << algorithm;
            EXPECT_TRUE(tested == native) << t.name << " " << algorithm;
        }
}

// Systems that leave the bounds part way (x1' = x1 x1 from 0.5 at t = 2,
// the map x1 -> 2 x1 x1 from 0.6 after a few steps), with exact operators
// only: the run ends at the native program's step, every shown step before
// it the same.
TEST(TypedRoads, LeavingTheBoundsEndsAtTheNativeStep)
{
    const Typed cases[] = {
        {"grow2", 1, 2, "1\na\n1\n", "0\n", {"x1*x1*a", "x1-x2"}, "I0.5\n0\nn"},
        {"grow1", 0, 1, "1\na\n2\n", "0\n", {"a*x1*x1"}, "I0.6\nn"},
    };
    for (const Typed &t : cases)
        for (char algorithm : methods_of(t)) {
            const BothRoads shown = shown_on_both_roads(t, algorithm);
            const std::string &tested = shown.tested, &native = shown.native;
            const long rows = std::count(native.begin(), native.end(), '\n');
            EXPECT_GE(rows, 4) << t.name << " " << algorithm;
            EXPECT_LT(rows, t.kind ? 300 : 40) << t.name << " " << algorithm << ": no blow-up";
            EXPECT_TRUE(tested == native) << t.name << " " << algorithm;
        }
}
