// Built-in records for the formula and step tests.
#include "tests/support/builtin_records.h"

#include <cstring>

#include "equations/builtins.h"
#include "equations/records/equation_table.h"
#include "expr/current_rows.h"
#include "shell/program_state.h"
#include "shell/records/setup_state.h"

// Puts the shared equation table and setup into a known state so that a test can step or evaluate
// a built-in. The reset comes first, since it rewrites the state that the other calls fill in. A
// user record is then cloned from a built-in's record, so it takes over whatever parameters,
// dimension and kind that record holds at that moment.
void reset_builtin_records()
{
    reset_program_state();
    setup.last_equation = FIXED_EQUATIONS - 1;
}

void make_builtin_current(int k, std::initializer_list<double> p)
{
    EquationRecord &record = equation_table[k];
    int i = 0;
    for (double v : p) {
        record.parameters[i].letter = (char)('a' + i);
        record.parameters[i].value = v;
        i++;
    }
    record.dimension = BUILTINS[k].dimension;
    record.kind = BUILTINS[k].kind;
    setup.current_equation = k;
    setup.dimension = BUILTINS[k].dimension;
}

void add_lorenz_as_user_rows()
{
    EquationRecord &user = equation_table[FIXED_EQUATIONS];
    // Copy before setting the name and letters below: the assignment replaces the whole record.
    user = equation_table[16];
    std::strcpy(user.name, "lorenz2");
    user.parameters[0].letter = 's';
    user.parameters[1].letter = 'r';
    user.parameters[2].letter = 'b';
    setup.last_equation = FIXED_EQUATIONS;
    // In infix the rows read s*(x2-x1), r*x1-x3*x1-x2 and x2*x1-b*x3.
    std::strcpy(current_postfix[0], "sx2x1-*");
    std::strcpy(current_postfix[1], "rx1*x3x1*-x2-");
    std::strcpy(current_postfix[2], "x2x1*bx3*-");
}

void make_user_rows_current(int like, const char *name, std::initializer_list<const char *> rows)
{
    EquationRecord &user = equation_table[FIXED_EQUATIONS];
    user = equation_table[like];
    std::strcpy(user.name, name);
    setup.last_equation = FIXED_EQUATIONS;
    setup.current_equation = FIXED_EQUATIONS;
    int i = 0;
    for (const char *row : rows)
        std::strcpy(current_postfix[i++], row);
    note_postfix_rows(1);
}
