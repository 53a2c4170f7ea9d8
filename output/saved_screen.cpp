// Writing and reading saved screens. The token order is fixed by the two
// field tables below, which the writer and the reader share; integers are
// written "%d ", reals "%f " (six decimals), every token followed by one blank.
#include "output/saved_screen.h"

#include <cstdio>
#include <cstring>

#include "equations/records/equation_table.h"
#include "equations/records/library_reader.h"
#include "expr/current_rows.h"
#include "shell/records/setup_state.h"

namespace {

constexpr int SCREEN_INTEGERS = 17;
constexpr int SCREEN_REALS = 16;
constexpr int MATRIX_VALUES = 16;

// ORDER SCREEN_INTEGERS
int *const integer_fields[SCREEN_INTEGERS] = {
    &setup.algorithm, &setup.jumps_per_plot, &setup.dimension, &setup.ic_count,
    &setup.top_view, &setup.bottom_view, &setup.big_view,
    &setup.axis_x, &setup.axis_y, &setup.axis_z, &setup.xi_index,
    &setup.flash_on, &setup.axes_on, &setup.rotation_axes_on, &setup.perspective_on,
    &setup.stairs_power, &setup.plane_direction};
enum { R_STEP = 10 };
enum {
    I_ALGORITHM, I_JUMPS, I_DIMENSION, I_IC_COUNT, I_TOP, I_BOTTOM, I_BIG,
    I_AXIS_X, I_AXIS_Y, I_AXIS_Z, I_XI_INDEX,
};

// ORDER SCREEN_REALS
double *const real_fields[SCREEN_REALS] = {
    &setup.xi_min, &setup.xi_max, &setup.x_min, &setup.x_max, &setup.y_min, &setup.y_max,
    &setup.z_min, &setup.z_max, &setup.t_start, &setup.t_end, &setup.step_size,
    &setup.view_point, &setup.plane_a, &setup.plane_b, &setup.plane_c, &setup.plane_d};

double *const matrices[4] = {setup.rotation_matrix_1, setup.rotation_matrix_2,
                             setup.rotation_matrix_3, setup.rotation_matrix_4};

// The equation named exactly so, searched from record 0 to the first empty
// name; -1 when there is none.
int find_equation(const char *name)
{
    for (int k = 0; k < MAX_EQUATIONS && equation_table[k].name[0]; k++)
        if (std::strcmp(equation_table[k].name, name) == 0)
            return k;
    return -1;
}

// One number token. SCREEN_READ, SCREEN_ENDS or SCREEN_DAMAGED.
ScreenRead next_word(std::FILE *file, char *word)
{
    int length = read_word(file, word, SCREEN_WORD_SIZE);
    if (length < 0)
        return SCREEN_ENDS;
    return length < SCREEN_WORD_SIZE ? SCREEN_READ : SCREEN_DAMAGED;
}

// One number token read by parse (parse_file_int or parse_file_double).
template <typename T, int (*parse)(const char *, T *)>
ScreenRead next_number(std::FILE *file, T *value)
{
    char word[SCREEN_WORD_SIZE];
    ScreenRead got = next_word(file, word);
    if (got == SCREEN_READ && !parse(word, value))
        return SCREEN_DAMAGED;
    return got;
}

ScreenRead next_int(std::FILE *file, int *value)
{
    return next_number<int, parse_file_int>(file, value);
}

ScreenRead next_double(std::FILE *file, double *value)
{
    return next_number<double, parse_file_double>(file, value);
}

struct IntegerRange {
    int field;
    const char *name;
    int lo, hi;
};

// The integers that size arrays or index tables, with what they may hold
// and the words that name them to the user.
// An axis that the dimension does not show may keep the number the
// Dimension dialog gives it (y 2, z 3), as the program's own screens do.
// A step written as 0.000000 (below half a millionth) would never end a run.
int refused(const int v[SCREEN_INTEGERS], const double r[SCREEN_REALS], const EquationRecord &e,
            ScreenOutcome &out)
{
    const int n = v[I_DIMENSION];
    const IntegerRange ranges[] = {
        {I_DIMENSION, "the dimension", 1, MAX_DIMENSION},
        {I_ALGORITHM, "the algorithm", 0, 3},
        {I_IC_COUNT, "the number of IC sets", 1, MAX_IC_SETS},
        {I_TOP, "the top view", 0, 9},
        {I_BOTTOM, "the bottom view", 0, 9},
        {I_BIG, "the big view", 0, 9},
        {I_AXIS_X, "the x axis", 1, n},
        {I_AXIS_Y, "the y axis", 1, n < 2 ? 2 : n},
        {I_AXIS_Z, "the z axis", 1, n < 3 ? 3 : n},
        {I_XI_INDEX, "the Xi vs. T coordinate", 1, n},
    };
    for (const IntegerRange &range : ranges) {
        if (v[range.field] >= range.lo && v[range.field] <= range.hi)
            continue;
        out.result = SCREEN_REFUSED;
        std::snprintf(out.reason, sizeof out.reason, "%s %d is outside %d..%d", range.name,
                      v[range.field], range.lo, range.hi);
        return 1;
    }
    // The formulas read exactly the equation's coordinates: a screen of
    // another dimension would run them on too few or too many.
    if (n != e.dimension) {
        out.result = SCREEN_REFUSED;
        std::snprintf(out.reason, sizeof out.reason, "the dimension %d is not %s's %d", n, e.name,
                      e.dimension);
        return 1;
    }
    if (r[R_STEP] == 0) {
        out.result = SCREEN_REFUSED;
        std::snprintf(out.reason, sizeof out.reason, "the step size is 0");
        return 1;
    }
    return 0;
}

// The values after the settings, applied as they are read; the first that
// is missing or not a number ends the screen.
ScreenRead read_values(std::FILE *file, EquationRecord &record)
{
    ScreenRead got = SCREEN_READ;
    for (int k = 0; k < setup.ic_count && got == SCREEN_READ; k++)
        for (int i = 0; i < setup.dimension && got == SCREEN_READ; i++)
            got = next_double(file, &setup.ic_table[k][i]);
    const int parameters = parameter_count(record);
    for (int j = 0; j < parameters && got == SCREEN_READ; j++)
        got = next_double(file, &record.parameters[j].value);
    if (got == SCREEN_READ)
        got = next_int(file, &setup.rotated);
    if (setup.rotated != 1)
        return got;
    for (double *m : matrices)
        for (int i = 0; i < MATRIX_VALUES && got == SCREEN_READ; i++)
            got = next_double(file, &m[i]);
    return got;
}

} // namespace

int write_saved_screen(std::FILE *file)
{
    const EquationRecord &record = equation_table[setup.current_equation];
    std::fprintf(file, "%s ", record.name);
    for (int *field : integer_fields)
        std::fprintf(file, "%d ", *field);
    for (double *field : real_fields)
        std::fprintf(file, "%f ", *field);
    for (int k = 0; k < setup.ic_count; k++)
        for (int i = 0; i < setup.dimension; i++)
            std::fprintf(file, "%f ", setup.ic_table[k][i]);
    for (int j = 0; j < parameter_count(record); j++)
        std::fprintf(file, "%f ", record.parameters[j].value);
    std::fprintf(file, "%d ", setup.rotated);
    if (setup.rotated == 1)
        for (double *m : matrices)
            for (int i = 0; i < MATRIX_VALUES; i++)
                std::fprintf(file, "%f ", m[i]);
    return !std::ferror(file);
}

ScreenOutcome read_saved_screen(std::FILE *file, const char *name)
{
    ScreenOutcome out;
    const int e = find_equation(name);
    if (e < 0) {
        out.result = SCREEN_NO_EQUATION;
        return out;
    }
    int v[SCREEN_INTEGERS];
    double r[SCREEN_REALS];
    for (int &value : v)
        if ((out.result = next_int(file, &value)) != SCREEN_READ)
            return out;
    for (double &value : r)
        if ((out.result = next_double(file, &value)) != SCREEN_READ)
            return out;
    if (refused(v, r, equation_table[e], out))
        return out;

    out.applied = 1;
    setup.current_equation = e;
    for (int i = 0; i < SCREEN_INTEGERS; i++)
        *integer_fields[i] = v[i];
    for (int i = 0; i < SCREEN_REALS; i++)
        *real_fields[i] = r[i];
    // The rows are loaded for the dimension just read, the one Go will use.
    if (e >= FIXED_EQUATIONS && !load_current_postfix()) {
        out.result = SCREEN_NO_POSTFIX;
        return out;
    }
    out.result = read_values(file, equation_table[e]);
    return out;
}
