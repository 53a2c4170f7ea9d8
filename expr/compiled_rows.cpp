// Translation of PostfixCode into the compact instruction form, and the
// loop that runs it. Uses the tokenizer and the evaluator's operator rules
// for the faults; keeps nothing between calls.
#include "expr/compiled_rows.h"

#include <cmath>

#include "expr/evaluator.h"
#include "expr/tokenizer.h"
#include "shell/setup_state.h"

namespace {

// The code of an operator token read in evaluation mode.
Opcode opcode_of(char code)
{
    switch (code) {
    case '+': return OP_ADD;
    case '-': return OP_SUB;
    case '*': return OP_MUL;
    case '/': return OP_DIV;
    case '^': return OP_POW;
    case CODE_NEGATE: return OP_NEG;
    case CODE_SIN: return OP_SIN;
    case CODE_COS: return OP_COS;
    case CODE_EXP: return OP_EXP;
    case CODE_LOG: return OP_LOG;
    case CODE_ABS: return OP_ABS;
    default: return OP_FLOOR;
    }
}

uint8_t operand_slot(OperandKind kind, int index)
{
    switch (kind) {
    case OPERAND_STATE: return (uint8_t)(SLOT_STATE + index);
    case OPERAND_PARAMETER: return (uint8_t)(SLOT_PARAMETER + index);
    default: return (uint8_t)(SLOT_CONSTANT + index);
    }
}

// Translation of one row. The compile-time stack holds, per position, the
// slot its value will be in: an operand's own slot, or the stack slot of
// that position for a computed value.
struct RowTranslation {
    CompiledRows &out;
    int &length;
    uint8_t stack[POSTFIX_LENGTH + 1];
    int top = 0;

    int emit(Opcode op, int target, uint8_t a, uint8_t b)
    {
        if (length >= MAX_INSTRUCTIONS - 1)
            return 0;
        out.code[length++] = {op, (uint8_t)target, a, b};
        return 1;
    }

    int unary(char code)
    {
        if (top < 1)
            return 0;
        const uint8_t a = stack[top - 1];
        stack[top - 1] = (uint8_t)(SLOT_STACK + top - 1);
        return emit(opcode_of(code), stack[top - 1], a, a);
    }

    int binary(char code)
    {
        if (top < 2)
            return 0;
        const uint8_t a = stack[top - 2], b = stack[top - 1];
        top--;
        stack[top - 1] = (uint8_t)(SLOT_STACK + top - 1);
        return emit(opcode_of(code), stack[top - 1], a, b);
    }

    int operand(const EquationRecord &record, int dimension, const char *name)
    {
        int index = 0;
        const OperandKind kind = resolve_operand(record, dimension, name, &index);
        if (kind == OPERAND_UNKNOWN || top > POSTFIX_LENGTH)
            return 0;
        stack[top++] = operand_slot(kind, index);
        return 1;
    }
};

// Translates one row and appends its result instruction for component i.
int compile_row(const char *row, int i, const EquationRecord &record, int dimension,
                CompiledRows &out, int &length)
{
    RowTranslation t{out, length, {}, 0};
    TokenReader reader;
    start_tokens(reader, row);
    char token[TOKEN_SIZE];
    for (;;) {
        int fine = 0;
        switch (next_token(reader, token, TOKEN_EVALUATE)) {
        case TOKEN_END:
            // The value on top is the result; values below it are dropped.
            return t.top > 0 && t.emit(OP_RESULT, i, t.stack[t.top - 1], 0);
        case TOKEN_OPERAND: fine = t.operand(record, dimension, token); break;
        case TOKEN_UNARY: fine = t.unary(token[0]); break;
        case TOKEN_BINARY: fine = t.binary(token[0]); break;
        default: break;   // illegal characters and parentheses
        }
        if (!fine)
            return 0;
    }
}

} // namespace

int compile_rows(const char (*rows)[POSTFIX_LENGTH + 1], int count,
                 const EquationRecord &record, int dimension, CompiledRows &out)
{
    int length = 0;
    out.rows = 0;
    out.states = dimension < 0 ? 0 : dimension > MAX_DIMENSION ? MAX_DIMENSION : dimension;
    out.parameters = parameter_count(record);
    out.constants = record.constant_count < 0 ? 0
                    : record.constant_count > MAX_CONSTANTS ? MAX_CONSTANTS
                                                            : record.constant_count;
    out.code[0] = {OP_STOP, 0, 0, 0};
    if (count < 0 || count > MAX_DIMENSION)
        return 0;
    for (int i = 0; i < count; i++)
        if (!compile_row(rows[i], i, record, dimension, out, length))
            return 0;
    out.code[length] = {OP_STOP, 0, 0, 0};
    out.rows = count;
    return 1;
}

void run_rows(const CompiledRows &compiled, const EquationRecord &record,
              const double *x, double *r)
{
    double v[SLOT_COUNT];
    v[SLOT_STATE] = 0.0;   // the stop instruction reads slot 0
    for (int i = 0; i < compiled.states; i++)
        v[SLOT_STATE + i] = x[i];
    for (int j = 0; j < compiled.parameters; j++)
        v[SLOT_PARAMETER + j] = record.parameters[j].value;
    for (int k = 0; k < compiled.constants; k++)
        v[SLOT_CONSTANT + k] = record.constants[k];
    for (const Instruction *p = compiled.code;; ++p) {
        const double a = v[p->a], b = v[p->b];
        double &t = v[p->target];
        switch (p->op) {
        case OP_ADD: t = a + b; break;
        case OP_SUB: t = a - b; break;
        case OP_MUL: t = a * b; break;
        case OP_DIV: t = b != 0.0 ? a / b : apply_binary('/', a, b); break;
        case OP_POW: t = apply_binary('^', a, b); break;
        case OP_NEG: t = -1.0 * a; break;
        case OP_SIN: t = std::sin(a); break;
        case OP_COS: t = std::cos(a); break;
        case OP_EXP: t = std::exp(a); break;
        case OP_LOG: t = a > 0.0 ? std::log(a) : apply_unary(CODE_LOG, a); break;
        case OP_ABS: t = a < 0.0 ? -a : a; break;
        case OP_FLOOR: t = std::floor(a); break;
        case OP_RESULT: r[p->target] = a; break;
        case OP_STOP: return;
        }
    }
}
