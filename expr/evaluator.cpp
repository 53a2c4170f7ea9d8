// Evaluation of PostfixCode text with a fixed stack, the operator rules
// shared with the compiled rows, and operand lookup in the current record.
// Reads SetupState and the EquationTable; changes neither.
#include "expr/evaluator.h"

#include <cmath>

#include "dialogue/console/prompt_line.h"
#include "equations/records/equation_table.h"
#include "expr/tokenizer.h"
#include "shell/records/setup_state.h"

namespace {

const EquationRecord *current_record()
{
    const int k = setup.current_equation;
    return k >= 0 && k < MAX_EQUATIONS ? &equation_table[k] : nullptr;
}

// A single digit 1..9 after the letter, nothing after it.
int operand_number(const char *name)
{
    if (name[1] >= '1' && name[1] <= '9' && name[2] == '\0')
        return name[1] - '0';
    return 0;
}

int is_whole(double b)
{
    return std::floor(b) == b;
}

double damaged()
{
    show_message("ERROR detected!!!");
    return 0.0;
}

}  // namespace

OperandKind resolve_operand(const EquationRecord &record, int dimension, const char *name,
                            int *index)
{
    if (name[0] == '\0')
        return OPERAND_UNKNOWN;
    const int k = operand_number(name);
    if (name[0] == 'x' && k >= 1 && k <= dimension && k <= MAX_DIMENSION) {
        *index = k - 1;
        return OPERAND_STATE;
    }
    if (name[0] == 'c' && k >= 1 && k <= record.constant_count && k <= MAX_CONSTANTS) {
        *index = k - 1;
        return OPERAND_CONSTANT;
    }
    for (int j = 0; j < MAX_PARAMETERS && record.parameters[j].letter != 0; j++)
        if (record.parameters[j].letter == name[0]) {
            *index = j;
            return OPERAND_PARAMETER;
        }
    return OPERAND_UNKNOWN;
}

// The current record's value of a resolved operand; 1 when it resolved.
static int current_operand(const char *name, const double *x, double *value)
{
    const EquationRecord *record = current_record();
    int i = 0;
    if (!record)
        return 0;
    switch (resolve_operand(*record, setup.dimension, name, &i)) {
    case OPERAND_STATE: *value = x[i]; return 1;
    case OPERAND_CONSTANT: *value = record->constants[i]; return 1;
    case OPERAND_PARAMETER: *value = record->parameters[i].value; return 1;
    default: return 0;
    }
}

double operand_value(const char *name, const double *x)
{
    double value = 0.0;
    return current_operand(name, x, &value) ? value : 0.0;
}

EvaluationFaults evaluation_faults;

void reset_evaluation_faults()
{
    evaluation_faults = EvaluationFaults{};
}

// A division by 0 or the log of a number <= 0: said, or counted while quiet.
static void arithmetic_fault(const char *what)
{
    if (evaluation_faults.quiet) {
        evaluation_faults.count++;
        return;
    }
    show_message(what);
    show_message("Check your numbers!");
}

double apply_binary(char code, double a, double b)
{
    switch (code) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/':
        if (b == 0.0) {
            arithmetic_fault("ERROR: Division by 0 !!!");
            return 0.0;
        }
        return a / b;
    case '^':
        if (a > 0.0)
            return std::pow(a, b);
        if (a < 0.0) {
            if (!is_whole(b))
                return 0.0;
            const double p = std::pow(-a, b);
            return std::fmod(b, 2.0) != 0.0 ? -p : p;
        }
        if (a == 0.0)
            return 0.0;
        return a;  // NaN stays NaN, for the blow-up check to see
    default: return 0.0;
    }
}

double apply_unary(char code, double a)
{
    switch (code) {
    case CODE_SIN: return std::sin(a);
    case CODE_COS: return std::cos(a);
    case CODE_EXP: return std::exp(a);
    case CODE_LOG:
        if (a <= 0.0) {
            arithmetic_fault("ERROR: Can't take log of a number <= 0!!!");
            return 0.0;
        }
        return std::log(a);
    case CODE_NEGATE: return -1.0 * a;
    case CODE_ABS: return a < 0.0 ? -a : a;
    case CODE_FLOOR: return std::floor(a);
    default: return 0.0;
    }
}

double evaluate_postfix(const char *code, const double *x)
{
    double stack[EVALUATION_STACK];
    int top = 0;  // number of values on the stack
    TokenReader reader;
    start_tokens(reader, code);
    char token[TOKEN_SIZE];
    for (;;) {
        switch (next_token(reader, token, TOKEN_EVALUATE)) {
        case TOKEN_END:
            // Exactly one value: more is a row cut short or run together.
            return top == 1 ? stack[0] : damaged();
        case TOKEN_OPERAND:
            if (top == EVALUATION_STACK || !current_operand(token, x, &stack[top]))
                return damaged();
            top++;
            break;
        case TOKEN_UNARY:
            if (top < 1)
                return damaged();
            stack[top - 1] = apply_unary(token[0], stack[top - 1]);
            break;
        case TOKEN_BINARY:
            if (top < 2)
                return damaged();
            stack[top - 2] = apply_binary(token[0], stack[top - 2], stack[top - 1]);
            top--;
            break;
        default:  // ILLEGAL, and parentheses, which no PostfixCode holds
            return damaged();
        }
    }
}
