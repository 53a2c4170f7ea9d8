// Translation of PostfixCode into evaluation trees, and their evaluation.
// One evaluation function per operator and operand kinds, generated from
// templates, so that a node reads its leaf operands without a dispatch.
// Uses the tokenizer and the evaluator's operator rules; keeps no state.
#include "expr/compiled_rows.h"

#include <cmath>
#include <cstring>

#include "expr/evaluator.h"
#include "expr/tokenizer.h"
#include "shell/records/setup_state.h"

namespace {

template <int Kind>
inline double operand(NodeInput in, const double *x)
{
    if constexpr (Kind == FROM_STATE)
        return x[in.index];
    else if constexpr (Kind == FROM_RECORD)
        return *in.value;
    else
        return in.child->eval(*in.child, x);
}

// The rules of apply_binary and apply_unary, with the common cases inline;
// the faults go to the evaluator for their messages.
template <char Code>
inline double binary_value(double a, double b)
{
    if constexpr (Code == '+')
        return a + b;
    else if constexpr (Code == '-')
        return a - b;
    else if constexpr (Code == '*')
        return a * b;
    else if constexpr (Code == '/')
        return b != 0.0 ? a / b : apply_binary('/', a, b);
    else
        return apply_binary(Code, a, b);
}

template <char Code>
inline double unary_value(double a)
{
    if constexpr (Code == CODE_NEGATE)
        return -1.0 * a;
    else if constexpr (Code == CODE_SIN)
        return std::sin(a);
    else if constexpr (Code == CODE_COS)
        return std::cos(a);
    else if constexpr (Code == CODE_EXP)
        return std::exp(a);
    else if constexpr (Code == CODE_LOG)
        return a > 0.0 ? std::log(a) : apply_unary(CODE_LOG, a);
    else if constexpr (Code == CODE_ABS)
        return a < 0.0 ? -a : a;
    else if constexpr (Code == CODE_FLOOR)
        return std::floor(a);
    else
        return a;  // a row that is a single operand
}

// The left operand is evaluated first, as the postfix order demands.
template <char Code, int L, int R>
double eval_binary(const Node &n, const double *x)
{
    const double a = operand<L>(n.a, x);
    return binary_value<Code>(a, operand<R>(n.b, x));
}

template <char Code, int K>
double eval_unary(const Node &n, const double *x)
{
    return unary_value<Code>(operand<K>(n.a, x));
}

template <char Code>
NodeEval binary_eval(int left, int right)
{
    static const NodeEval table[3][3] = {
        {eval_binary<Code, 0, 0>, eval_binary<Code, 0, 1>, eval_binary<Code, 0, 2>},
        {eval_binary<Code, 1, 0>, eval_binary<Code, 1, 1>, eval_binary<Code, 1, 2>},
        {eval_binary<Code, 2, 0>, eval_binary<Code, 2, 1>, eval_binary<Code, 2, 2>},
    };
    return table[left][right];
}

template <char Code>
NodeEval unary_eval(int kind)
{
    static const NodeEval table[3] = {eval_unary<Code, 0>, eval_unary<Code, 1>,
                                      eval_unary<Code, 2>};
    return table[kind];
}

NodeEval binary_for(char code, int left, int right)
{
    switch (code) {
    case '+': return binary_eval<'+'>(left, right);
    case '-': return binary_eval<'-'>(left, right);
    case '*': return binary_eval<'*'>(left, right);
    case '/': return binary_eval<'/'>(left, right);
    default: return binary_eval<'^'>(left, right);
    }
}

// code 0: the identity, for a row of one operand.
NodeEval unary_for(char code, int kind)
{
    switch (code) {
    case CODE_NEGATE: return unary_eval<CODE_NEGATE>(kind);
    case CODE_SIN: return unary_eval<CODE_SIN>(kind);
    case CODE_COS: return unary_eval<CODE_COS>(kind);
    case CODE_EXP: return unary_eval<CODE_EXP>(kind);
    case CODE_LOG: return unary_eval<CODE_LOG>(kind);
    case CODE_ABS: return unary_eval<CODE_ABS>(kind);
    case CODE_FLOOR: return unary_eval<CODE_FLOOR>(kind);
    default: return unary_eval<0>(kind);
    }
}

// One entry of the translation stack: where the value at that position
// will come from.
struct Pending {
    int kind;  // NodeOperand
    NodeInput input;
};

struct RowTranslation {
    CompiledRows &out;
    int &used;  // nodes taken so far
    Pending stack[POSTFIX_LENGTH + 1];
    int top = 0;

    Node *new_node() { return used < MAX_NODES ? &out.nodes[used++] : nullptr; }

    int push_node(Node *n)
    {
        stack[top].kind = FROM_CHILD;
        stack[top++].input.child = n;
        return 1;
    }

    int operand(const EquationRecord &record, int dimension, const char *name)
    {
        int index = 0;
        const OperandKind kind = resolve_operand(record, dimension, name, &index);
        if (kind == OPERAND_UNKNOWN || top > POSTFIX_LENGTH)
            return 0;
        Pending &p = stack[top++];
        p.kind = kind == OPERAND_STATE ? FROM_STATE : FROM_RECORD;
        if (kind == OPERAND_STATE)
            p.input.index = index;
        else if (kind == OPERAND_PARAMETER)
            p.input.value = &record.parameters[index].value;
        else
            p.input.value = &record.constants[index];
        return 1;
    }

    int unary(char code)
    {
        if (top < 1)
            return 0;
        Node *n = new_node();
        if (!n)
            return 0;
        const Pending p = stack[--top];
        n->eval = unary_for(code, p.kind);
        n->a = p.input;
        out.ops[n - out.nodes] = NodeOp{code, (int8_t)p.kind, FROM_STATE, 0};
        return push_node(n);
    }

    int binary(char code)
    {
        if (top < 2)
            return 0;
        Node *n = new_node();
        if (!n)
            return 0;
        const Pending right = stack[--top];
        const Pending left = stack[--top];
        n->eval = binary_for(code, left.kind, right.kind);
        n->a = left.input;
        n->b = right.input;
        out.ops[n - out.nodes] = NodeOp{code, (int8_t)left.kind, (int8_t)right.kind, 1};
        return push_node(n);
    }

    // The one value left is the row's result; a row leaving more is damaged
    // (cut short, or two rows run together).
    const Node *root()
    {
        if (top != 1)
            return nullptr;
        if (stack[0].kind != FROM_CHILD && !unary(0))
            return nullptr;
        return stack[0].input.child;
    }
};

const Node *compile_row(const char *row, const EquationRecord &record, int dimension,
                        CompiledRows &out, int &used)
{
    RowTranslation t{out, used, {}, 0};
    TokenReader reader;
    start_tokens(reader, row);
    char token[TOKEN_SIZE];
    for (;;) {
        int fine = 0;
        switch (next_token(reader, token, TOKEN_EVALUATE)) {
        case TOKEN_END: return t.root();
        case TOKEN_OPERAND: fine = t.operand(record, dimension, token); break;
        case TOKEN_UNARY: fine = t.unary(token[0]); break;
        case TOKEN_BINARY: fine = t.binary(token[0]); break;
        default: break;  // illegal characters and parentheses
        }
        if (!fine)
            return nullptr;
    }
}

}  // namespace

int compile_rows(const char (*rows)[POSTFIX_LENGTH + 1], int count, const EquationRecord &record,
                 int dimension, CompiledRows &out)
{
    out.rows = 0;
    out.states = dimension < 0 ? 0 : dimension > MAX_STATES ? MAX_STATES : dimension;
    if (count < 0 || count > MAX_DIMENSION)
        return 0;
    int used = 0;
    for (int i = 0; i < count; i++) {
        // A row is read only up to its last byte, ended or not.
        char row[POSTFIX_LENGTH + 1];
        std::memcpy(row, rows[i], POSTFIX_LENGTH);
        row[POSTFIX_LENGTH] = '\0';
        out.roots[i] = compile_row(row, record, dimension, out, used);
        if (!out.roots[i])
            return 0;
    }
    out.rows = count;
    return 1;
}
