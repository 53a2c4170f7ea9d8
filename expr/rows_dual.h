// The compiled rows evaluated on dual numbers: the same trees, walked by
// their NodeOp descriptions, the values by the same operator rules (faults
// give the evaluator's messages and 0, with no derivative), the derivatives
// by the chain rule. For exact Jacobians of typed equations; keeps no state.
#pragma once

#include <cmath>

#include "expr/compiled_rows.h"
#include "expr/dual.h"
#include "expr/evaluator.h"
#include "expr/tokenizer.h"

template <int N>
Dual<N> dual_node(const CompiledRows &c, const Node &n, const Dual<N> *x);

template <int N>
inline Dual<N> dual_operand(const CompiledRows &c, int kind, NodeInput in, const Dual<N> *x)
{
    if (kind == FROM_STATE)
        return x[in.index];
    if (kind == FROM_RECORD)
        return Dual<N>(*in.value);
    return dual_node(c, *in.child, x);
}

// a ^ b as apply_binary computes it: d(a^b) = a^b (b da / a + ln a db) for
// a > 0; a negative base takes whole exponents only, which have no
// derivative of their own.
template <int N>
Dual<N> dual_power(const Dual<N> &a, const Dual<N> &b)
{
    const double v = apply_binary('^', a.v, b.v);
    Dual<N> r(v);
    if (a.v > 0.0) {
        const double la = std::log(a.v), ba = b.v / a.v;
        for (int i = 0; i < N; i++)
            r.d[i] = v * (ba * a.d[i] + la * b.d[i]);
    } else if (a.v < 0.0 && v != 0.0) {
        const double ba = b.v / a.v;
        for (int i = 0; i < N; i++)
            r.d[i] = v * ba * a.d[i];
    }
    return r;
}

template <int N>
Dual<N> dual_binary(char code, const Dual<N> &a, const Dual<N> &b)
{
    switch (code) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/':
        if (b.v != 0.0)
            return a / b;
        return Dual<N>(apply_binary('/', a.v, b.v));
    default: return dual_power(a, b);
    }
}

template <int N>
Dual<N> dual_unary(char code, const Dual<N> &a)
{
    switch (code) {
    case CODE_NEGATE: return -1.0 * a;
    case CODE_SIN: return sin(a);
    case CODE_COS: return cos(a);
    case CODE_EXP: return exp(a);
    case CODE_LOG:
        if (a.v > 0.0)
            return log(a);
        return Dual<N>(apply_unary(CODE_LOG, a.v));
    case CODE_ABS: return a.v < 0.0 ? -a : a;
    case CODE_FLOOR: return floor(a);
    default: return a;  // a row that is a single operand
    }
}

// The left operand first, as the postfix order demands.
template <int N>
Dual<N> dual_node(const CompiledRows &c, const Node &n, const Dual<N> *x)
{
    const NodeOp &op = c.ops[&n - c.nodes];
    const Dual<N> a = dual_operand(c, op.left, n.a, x);
    if (!op.binary)
        return dual_unary(op.code, a);
    return dual_binary(op.code, a, dual_operand(c, op.right, n.b, x));
}

// r[0..rows-1] at x; r may be x.
template <int N>
void run_rows_dual(const CompiledRows &c, const Dual<N> *x, Dual<N> *r)
{
    Dual<N> state[MAX_STATES];
    for (int i = 0; i < c.states; i++)
        state[i] = x[i];
    for (int i = 0; i < c.rows; i++)
        r[i] = dual_node(c, *c.roots[i], state);
}
