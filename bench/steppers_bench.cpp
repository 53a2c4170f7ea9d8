// Runge-Kutta steps through evaluate_rhs's dispatch beside hand-written
// steps of the same systems (formula inlined, coordinate loops written out);
// on Google Benchmark's interleaved repetitions; prints the time ratio per
// system with its spread. Target: at most 1.5.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/repetition_report.h"
#include "equations/records/equation_table.h"
#include "numerics/steppers.h"
#include "shell/records/setup_state.h"

namespace {

// Both sides use this step: make_current stores it in the settings for the library, and the
// hand-written steps use it directly.
constexpr double H = 0.01;

// One test case: index is the record's place in the equation table, and dimension says how many
// entries of start are used. Parameters left out of an initializer are 0.
struct System {
    const char *name;
    int index;
    int dimension;
    double parameters[4];
    double start[4];
};

// Bounded motions, so that long runs stay away from overflow and denormals.
const System SYSTEMS[] = {
    {"linear (0)", 0, 2, {0.0, 1.0, -1.0, 0.0}, {5.0, 5.0}},
    {"lorenz (16)", 16, 3, {10.0, 28.0, 8.0 / 3.0}, {5.0, 5.0, 5.0}},
    {"twohopf (37)", 37, 4, {1.0, 1.0, 0.1}, {0.5, 0.1, -0.3, 0.2}},
};

// Makes one system the current equation. The resets come first so that nothing of the previous
// case remains and the values written after them stand. Each benchmark function calls this before
// its loop, outside the timed part.
void make_current(const System &s)
{
    reset_equation_table();
    reset_setup_state();
    EquationRecord &record = equation_table[s.index];
    for (int k = 0; k < 4; k++) {
        // The letters run a, b, c, d in the order of the parameters array, whatever names the
        // formulas below give the values.
        record.parameters[k].letter = 'a' + k;
        record.parameters[k].value = s.parameters[k];
    }
    record.dimension = s.dimension;
    // A kind other than 0 puts the record in the differential class, which matches algorithm 3,
    // Runge-Kutta.
    record.kind = 1;
    setup.last_equation = FIXED_EQUATIONS - 1;
    setup.current_equation = s.index;
    setup.dimension = s.dimension;
    setup.algorithm = 3;
    setup.step_size = H;
}

// Reads the parameters from the table at each call, so the hand-written steps work with run-time
// values as the library does. The array is static: the next call overwrites what an earlier
// pointer refers to.
const double *params(int index)
{
    static double p[4];
    for (int k = 0; k < 4; k++)
        p[k] = equation_table[index].parameters[k].value;
    return p;
}

// In the k names the first digit is the stage and the second the coordinate. With parameters 0, 1,
// -1, 0 the system is x1' = x2, x2' = -x1, a rotation about the origin.
void inline_linear(const double *x, double *out)
{
    const double *p = params(0);
    const double a = p[0], b = p[1], c = p[2], d = p[3], g = 0.5 * H;
    const double x1 = x[0], x2 = x[1];
    const double k11 = a * x1 + b * x2, k12 = c * x1 + d * x2;
    // Stage 2 starts half a step along the first slope: from (5, 5) the slopes are 5 and -5, so y
    // is (5.025, 4.975).
    const double y1 = x1 + g * k11, y2 = x2 + g * k12;
    const double k21 = a * y1 + b * y2, k22 = c * y1 + d * y2;
    // Stage 3 goes half a step again, from x and not from y, along the second slope.
    const double z1 = x1 + g * k21, z2 = x2 + g * k22;
    const double k31 = a * z1 + b * z2, k32 = c * z1 + d * z2;
    // Stage 4 takes the whole step H along the third slope, hence H here and not g.
    const double w1 = x1 + H * k31, w2 = x2 + H * k32;
    const double k41 = a * w1 + b * w2, k42 = c * w1 + d * w2;
    // The slopes are weighted 1, 2, 2, 1 and divided by 6. The inputs were copied to locals first,
    // so writing out[0] cannot disturb the second coordinate.
    out[0] = x1 + (H / 6) * (k11 + 2 * (k21 + k31) + k41);
    out[1] = x2 + (H / 6) * (k12 + 2 * (k22 + k32) + k42);
}

void inline_lorenz(const double *x, double *out)
{
    const double *p = params(16);
    const double s = p[0], r = p[1], b = p[2], g = 0.5 * H;
    const double x1 = x[0], x2 = x[1], x3 = x[2];
    // At the start (5, 5, 5) the slopes are 0, 140 - 25 - 5 = 110 and 25 - 40/3, about 11.67.
    const double k11 = s * (x2 - x1), k12 = r * x1 - x3 * x1 - x2, k13 = x2 * x1 - b * x3;
    const double y1 = x1 + g * k11, y2 = x2 + g * k12, y3 = x3 + g * k13;
    const double k21 = s * (y2 - y1), k22 = r * y1 - y3 * y1 - y2, k23 = y2 * y1 - b * y3;
    const double z1 = x1 + g * k21, z2 = x2 + g * k22, z3 = x3 + g * k23;
    const double k31 = s * (z2 - z1), k32 = r * z1 - z3 * z1 - z2, k33 = z2 * z1 - b * z3;
    const double w1 = x1 + H * k31, w2 = x2 + H * k32, w3 = x3 + H * k33;
    const double k41 = s * (w2 - w1), k42 = r * w1 - w3 * w1 - w2, k43 = w2 * w1 - b * w3;
    out[0] = x1 + (H / 6) * (k11 + 2 * (k21 + k31) + k41);
    out[1] = x2 + (H / 6) * (k12 + 2 * (k22 + k32) + k42);
    out[2] = x3 + (H / 6) * (k13 + 2 * (k23 + k33) + k43);
}

// The four-dimensional field of built-in 37 at one point.
inline void twohopf(const double *p, double x1, double x2, double x3, double x4, double &r1,
                    double &r2, double &r3, double &r4)
{
    const double a = p[0] - x1 * x1 - x2 * x2, b = p[0] - x3 * x3 - x4 * x4;
    const double k = p[2] * (x3 - x1 + x4 - x2);
    r1 = a * x1 + p[1] * x2 + k;
    r2 = -p[1] * x1 + a * x2 + k;
    r3 = b * x3 + p[1] * x4 - k;
    r4 = -p[1] * x3 + b * x4 - k;
}

void inline_twohopf(const double *x, double *out)
{
    const double *p = params(37);
    const double g = 0.5 * H;
    const double x1 = x[0], x2 = x[1], x3 = x[2], x4 = x[3];
    double k11, k12, k13, k14, k21, k22, k23, k24, k31, k32, k33, k34, k41, k42, k43, k44;
    twohopf(p, x1, x2, x3, x4, k11, k12, k13, k14);
    // Every stage starts again from x1 to x4 and takes just its slopes from the stage before, so
    // the four calls must stay in this order.
    twohopf(p, x1 + g * k11, x2 + g * k12, x3 + g * k13, x4 + g * k14, k21, k22, k23, k24);
    twohopf(p, x1 + g * k21, x2 + g * k22, x3 + g * k23, x4 + g * k24, k31, k32, k33, k34);
    twohopf(p, x1 + H * k31, x2 + H * k32, x3 + H * k33, x4 + H * k34, k41, k42, k43, k44);
    out[0] = x1 + (H / 6) * (k11 + 2 * (k21 + k31) + k41);
    out[1] = x2 + (H / 6) * (k12 + 2 * (k22 + k32) + k42);
    out[2] = x3 + (H / 6) * (k13 + 2 * (k23 + k33) + k43);
    out[3] = x4 + (H / 6) * (k14 + 2 * (k24 + k34) + k44);
}

using Step = void (*)(const double *x, double *out);
// In the order of SYSTEMS, since the same number picks the system and its hand-written step; a new
// system needs an entry at the same place in both.
const Step INLINE_STEPS[] = {inline_linear, inline_lorenz, inline_twohopf};

// Each iteration is one step taken from the state the previous one left,
// as the orbit driver does.
void library_step(benchmark::State &state, int which)
{
    const System &s = SYSTEMS[which];
    make_current(s);
    double x[9] = {}, out[9] = {};
    for (int i = 0; i < s.dimension; i++)
        x[i] = s.start[i];
    bool beyond = false;
    for (auto _ : state) {
        beyond |= step_runge_kutta(x, out, setup.step_size);
        for (int i = 0; i < s.dimension; i++)
            x[i] = out[i];
        benchmark::DoNotOptimize(x);
    }
    if (beyond)
        state.SkipWithError("the orbit left the bounds");
}

// Preparation, start and copy loop repeat library_step, so that the two times differ by the step
// itself.
void inline_step(benchmark::State &state, int which)
{
    const System &s = SYSTEMS[which];
    make_current(s);
    double x[9] = {}, out[9] = {};
    for (int i = 0; i < s.dimension; i++)
        x[i] = s.start[i];
    for (auto _ : state) {
        INLINE_STEPS[which](x, out);
        for (int i = 0; i < s.dimension; i++)
            x[i] = out[i];
        benchmark::DoNotOptimize(x);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const int count = sizeof SYSTEMS / sizeof SYSTEMS[0];
    for (int k = 0; k < count; k++) {
        benchmark::RegisterBenchmark((std::string("library/") + SYSTEMS[k].name).c_str(),
                                     library_step, k);
        benchmark::RegisterBenchmark((std::string("inline/") + SYSTEMS[k].name).c_str(),
                                     inline_step, k);
    }
    initialize_repetitions(&argc, argv, 5);
    RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRunge-Kutta step, library / hand-written:\n");
    for (int k = 0; k < count; k++) {
        const std::string name = SYSTEMS[k].name;
        print_ratio(name.c_str(), reporter.rounds("library/" + name, "inline/" + name), 1, 1.5);
    }
    benchmark::Shutdown();
    return 0;
}
