// Writing and reading saved screens. The token order is fixed by the two
// field tables below, which the writer and the reader share; integers are
// written "%d ", reals "%f " (six decimals) unless that loses them, every
// token followed by one blank.
#include "output/saved_screen.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "equations/records/equation_table.h"
#include "equations/records/library_reader.h"
#include "expr/current_rows.h"
#include "graphics/layout.h"
#include "shell/records/setup_state.h"

namespace {

constexpr int SCREEN_INTEGERS = 17;
constexpr int SCREEN_REALS = 16;
constexpr int MATRIX_VALUES = 16;

// ORDER SCREEN_INTEGERS
int *const integer_fields[SCREEN_INTEGERS] = {
    &setup.algorithm,      &setup.jumps_per_plot,   &setup.dimension,      &setup.ic_count,
    &setup.top_view,       &setup.bottom_view,      &setup.big_view,       &setup.axis_x,
    &setup.axis_y,         &setup.axis_z,           &setup.xi_index,       &setup.flash_on,
    &setup.axes_on,        &setup.rotation_axes_on, &setup.perspective_on, &setup.stairs_power,
    &setup.plane_direction};
enum { R_T_START = 8, R_T_END = 9, R_STEP = 10 };
enum {
    I_ALGORITHM,
    I_JUMPS,
    I_DIMENSION,
    I_IC_COUNT,
    I_TOP,
    I_BOTTOM,
    I_BIG,
    I_AXIS_X,
    I_AXIS_Y,
    I_AXIS_Z,
    I_XI_INDEX,
    I_PLANE_DIRECTION = 16,
};

// ORDER SCREEN_REALS
double *const real_fields[SCREEN_REALS] = {
    &setup.xi_min,  &setup.xi_max,  &setup.x_min,     &setup.x_max,
    &setup.y_min,   &setup.y_max,   &setup.z_min,     &setup.z_max,
    &setup.t_start, &setup.t_end,   &setup.step_size, &setup.view_point,
    &setup.plane_a, &setup.plane_b, &setup.plane_c,   &setup.plane_d};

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
// A step of 0 would never end a run.
int refused(const int v[SCREEN_INTEGERS], const double r[SCREEN_REALS], const EquationRecord &e,
            ScreenOutcome &out)
{
    const int n = v[I_DIMENSION];
    const IntegerRange ranges[] = {
        {I_DIMENSION, "the dimension", 1, MAX_DIMENSION},
        {I_ALGORITHM, "the algorithm", 0, ALGORITHM_COUNT - 1},
        {I_IC_COUNT, "the number of IC sets", 1, MAX_IC_SETS},
        {I_TOP, "the top view", VIEW_NONE, VIEW_KIND_COUNT},
        {I_BOTTOM, "the bottom view", VIEW_NONE, VIEW_KIND_COUNT},
        {I_BIG, "the big view", VIEW_NONE, VIEW_KIND_COUNT},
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
    // Any other number would count the crossings of one side while the
    // panel shows the other.
    if (v[I_PLANE_DIRECTION] != 1 && v[I_PLANE_DIRECTION] != -1) {
        out.result = SCREEN_REFUSED;
        std::snprintf(out.reason, sizeof out.reason, "the plane direction %d is not 1 or -1",
                      v[I_PLANE_DIRECTION]);
        return 1;
    }
    if (r[R_STEP] == 0) {
        out.result = SCREEN_REFUSED;
        std::snprintf(out.reason, sizeof out.reason, "the step size is 0");
        return 1;
    }
    // The Time dialog's range: a run to a time beyond it would not end.
    const struct {
        int field;
        const char *name;
    } times[] = {{R_T_START, "the start time"}, {R_T_END, "the end time"}};
    for (const auto &time : times) {
        if (r[time.field] >= -TIME_LIMIT && r[time.field] <= TIME_LIMIT)
            continue;
        out.result = SCREEN_REFUSED;
        std::snprintf(out.reason, sizeof out.reason, "%s %g is outside %g..%g", time.name,
                      r[time.field], -TIME_LIMIT, TIME_LIMIT);
        return 1;
    }
    return 0;
}

// Everything one screen holds, read and checked before any of it is applied.
struct ScreenImage {
    int v[SCREEN_INTEGERS];
    double r[SCREEN_REALS];
    double ic[MAX_IC_SETS][MAX_DIMENSION];
    double parameters[MAX_PARAMETERS];
    int rotated;
    double m[4][MATRIX_VALUES];
    char rows[MAX_DIMENSION][POSTFIX_LENGTH + 1];
};

// One number of the tail (the parameters, the rotated flag, the matrices),
// and whether it is written as the flag is: Save writes no other integer there.
struct TailNumber {
    double value;
    int flag;  // 0 or 1 written as an integer, else -1
};

// The most numbers a tail holds: every parameter, the flag and the matrices.
constexpr int MAX_TAIL = MAX_PARAMETERS + 1 + 4 * MATRIX_VALUES;

struct Tail {
    TailNumber n[MAX_TAIL];
    int count = 0;
    int open = 0;  // it stopped at a number, so more numbers may follow
};

ScreenRead next_tail_number(std::FILE *file, TailNumber &t)
{
    char word[SCREEN_WORD_SIZE];
    const ScreenRead got = next_word(file, word);
    if (got != SCREEN_READ)
        return got;
    int i = -1;
    t.flag = parse_file_int(word, &i) && (i == 0 || i == 1) ? i : -1;
    return parse_file_double(word, &t.value) ? SCREEN_READ : SCREEN_DAMAGED;
}

// The tail of an equation with `parameters` parameters; the first token
// that is missing, not a number or not a flag where the flag belongs ends it.
ScreenRead read_tail(std::FILE *file, int parameters, Tail &tail)
{
    int needed = parameters + 1;
    while (tail.count < needed) {
        TailNumber &t = tail.n[tail.count];
        const ScreenRead got = next_tail_number(file, t);
        if (got != SCREEN_READ)
            return got;
        tail.count++;
        if (tail.count == parameters + 1 && t.flag < 0) {
            tail.open = 1;
            return SCREEN_DAMAGED;
        }
        if (tail.count == parameters + 1 && t.flag == 1)
            needed += 4 * MATRIX_VALUES;
    }
    return SCREEN_READ;
}

// A tail that did not fit its equation: its numbers up to the next word or
// the end of the file, when they make a whole tail for another number of
// parameters (the flag 0 last, or the flag 1 and 64 values), give that
// number; -1 when they do not.
int parameters_held(std::FILE *file, Tail &tail)
{
    ScreenRead got = SCREEN_READ;
    while (tail.open && got == SCREEN_READ && tail.count < MAX_TAIL)
        if ((got = next_tail_number(file, tail.n[tail.count])) == SCREEN_READ)
            tail.count++;
    if (got == SCREEN_READ && tail.open)
        return -1;  // numbers beyond any tail
    const int c = tail.count;
    if (c >= 1 && tail.n[c - 1].flag == 0 && c - 1 <= MAX_PARAMETERS)
        return c - 1;
    const int rotated_at = c - 1 - 4 * MATRIX_VALUES;
    if (rotated_at >= 0 && tail.n[rotated_at].flag == 1 && rotated_at <= MAX_PARAMETERS)
        return rotated_at;
    return -1;
}

ScreenRead read_settings(std::FILE *file, ScreenImage &s)
{
    ScreenRead got = SCREEN_READ;
    for (int i = 0; i < SCREEN_INTEGERS && got == SCREEN_READ; i++)
        got = next_int(file, &s.v[i]);
    for (int i = 0; i < SCREEN_REALS && got == SCREEN_READ; i++)
        got = next_double(file, &s.r[i]);
    return got;
}

// The values after the settings, sized by them and by the equation as the
// library holds it now.
ScreenRead read_values(std::FILE *file, const EquationRecord &e, ScreenImage &s, ScreenOutcome &out)
{
    ScreenRead got = SCREEN_READ;
    for (int k = 0; k < s.v[I_IC_COUNT] && got == SCREEN_READ; k++)
        for (int i = 0; i < s.v[I_DIMENSION] && got == SCREEN_READ; i++)
            got = next_double(file, &s.ic[k][i]);
    if (got != SCREEN_READ)
        return got;
    Tail tail;
    const int parameters = parameter_count(e);
    got = read_tail(file, parameters, tail);
    if (got != SCREEN_READ) {
        const int held = parameters_held(file, tail);
        if (held < 0)
            return got;
        std::snprintf(out.reason, sizeof out.reason,
                      "the equation %s has %d parameter%s, the screen holds %d", e.name, parameters,
                      parameters == 1 ? "" : "s", held);
        return SCREEN_REFUSED;
    }
    for (int j = 0; j < parameters; j++)
        s.parameters[j] = tail.n[j].value;
    s.rotated = tail.n[parameters].flag;
    for (int i = 0; s.rotated == 1 && i < 4 * MATRIX_VALUES; i++)
        s.m[i / MATRIX_VALUES][i % MATRIX_VALUES] = tail.n[parameters + 1 + i].value;
    return SCREEN_READ;
}

ScreenRead read_screen(std::FILE *file, int e, ScreenImage &s, ScreenOutcome &out)
{
    ScreenRead got = read_settings(file, s);
    if (got != SCREEN_READ)
        return got;
    if (refused(s.v, s.r, equation_table[e], out))
        return SCREEN_REFUSED;
    if ((got = read_values(file, equation_table[e], s, out)) != SCREEN_READ)
        return got;
    // A user equation's rows for the dimension just read, the one Go will use.
    if (e >= FIXED_EQUATIONS && read_postfix_rows(e, s.v[I_DIMENSION], s.rows) != s.v[I_DIMENSION])
        return SCREEN_NO_POSTFIX;
    return SCREEN_READ;
}

void apply_screen(int e, const ScreenImage &s)
{
    setup.current_equation = e;
    for (int i = 0; i < SCREEN_INTEGERS; i++)
        *integer_fields[i] = s.v[i];
    for (int i = 0; i < SCREEN_REALS; i++)
        *real_fields[i] = s.r[i];
    for (int k = 0; k < setup.ic_count; k++)
        for (int i = 0; i < setup.dimension; i++)
            setup.ic_table[k][i] = s.ic[k][i];
    EquationRecord &record = equation_table[e];
    for (int j = 0; j < parameter_count(record); j++)
        record.parameters[j].value = s.parameters[j];
    setup.rotated = s.rotated;
    if (s.rotated == 1)
        for (int m = 0; m < 4; m++)
            std::memcpy(matrices[m], s.m[m], sizeof s.m[m]);
    if (e < FIXED_EQUATIONS)
        return;
    for (int i = 0; i < setup.dimension; i++)
        std::strcpy(current_postfix[i], s.rows[i]);
    note_postfix_rows(1);
}

// Reals are written "%f" unless six decimals would lose them (a step of
// 1e-7 written 0.000000): those are written whole, "%.17g".
void write_real(std::FILE *file, double x)
{
    char text[SCREEN_WORD_SIZE];
    std::snprintf(text, sizeof text, "%f", x);
    const double back = std::strtod(text, nullptr);
    if (!(std::fabs(back - x) <= 1e-6 * std::fabs(x)))
        std::snprintf(text, sizeof text, "%.17g", x);
    std::fprintf(file, "%s ", text);
}

}  // namespace

int write_saved_screen(std::FILE *file)
{
    const EquationRecord &record = equation_table[setup.current_equation];
    std::fprintf(file, "%s ", record.name);
    for (int *field : integer_fields)
        std::fprintf(file, "%d ", *field);
    for (double *field : real_fields)
        write_real(file, *field);
    for (int k = 0; k < setup.ic_count; k++)
        for (int i = 0; i < setup.dimension; i++)
            write_real(file, setup.ic_table[k][i]);
    for (int j = 0; j < parameter_count(record); j++)
        write_real(file, record.parameters[j].value);
    std::fprintf(file, "%d ", setup.rotated);
    if (setup.rotated == 1)
        for (double *m : matrices)
            for (int i = 0; i < MATRIX_VALUES; i++)
                write_real(file, m[i]);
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
    ScreenImage s;
    out.result = read_screen(file, e, s, out);
    if (out.result == SCREEN_READ)
        apply_screen(e, s);
    return out;
}
