// The compact form of PostfixCode rows: each row translated once into a
// tree of nodes whose operands are resolved to state coordinates, parameter
// and constant values or other nodes, each node with its own evaluation
// function. Pure computation on a record; no files, no state kept.
#pragma once

#include <cstdint>

#include "equations/records/equation_table.h"

// Where a node finds an operand: x[index], a parameter or constant value
// of the record, read where the record keeps it, or the node's child.
enum NodeOperand { FROM_STATE = 0, FROM_RECORD = 1, FROM_CHILD = 2 };

constexpr int MAX_STATES = 9;

struct Node;
using NodeEval = double (*)(const Node &node, const double *x);

// One operand of a node; which member is in use is fixed by the node's eval.
union NodeInput {
    const Node *child;
    const double *value;  // in the record
    int index;            // into x
};

struct Node {
    NodeEval eval = nullptr;
    NodeInput a = {nullptr};  // left (or only) operand
    NodeInput b = {nullptr};  // right operand
};

// What a node computes, for evaluations on other numbers than doubles
// (dual numbers for Jacobians): its operator code ('+', '-', '*', '/', '^',
// a unary code, or 0 for a row of one operand) and its operands' kinds.
struct NodeOp {
    char code = 0;
    int8_t left = FROM_STATE;   // NodeOperand of a
    int8_t right = FROM_STATE;  // NodeOperand of b (binary nodes)
    int8_t binary = 0;          // 1 when b is in use
};

// Every operator makes one node, and a row adds at most one more (a row of
// one operand), so a row of 79 characters needs at most 80.
constexpr int MAX_NODES = 9 * (POSTFIX_LENGTH + 1);

// Nodes point at one another and into the record they were compiled for,
// which must stay where it is while they are in use: a CompiledRows is
// filled in place, never copied.
struct CompiledRows {
    Node nodes[MAX_NODES];
    NodeOp ops[MAX_NODES];  // ops[i] describes nodes[i]
    const Node *roots[9] = {};
    int rows = 0;    // results written
    int states = 0;  // coordinates read: x[0..states-1], at most 9

    CompiledRows() = default;
    CompiledRows(const CompiledRows &) = delete;
    CompiledRows &operator=(const CompiledRows &) = delete;
};

// Translates rows 0..count-1 (count 0..9), read as the evaluator reads them
// (next_token in evaluation mode), operands resolved as operand_value
// resolves them in record with the given dimension. 0 when a row is
// damaged: an illegal character or parenthesis, an operator short of
// operands, an unknown operand, or other than exactly one value left at
// the end (an empty row, a row cut short); out is then unusable.
int compile_rows(const char (*rows)[POSTFIX_LENGTH + 1], int count, const EquationRecord &record,
                 int dimension, CompiledRows &out);

// Writes r[0..rows-1] at state x (r may be x) with the record's current
// parameter and constant values. Arithmetic faults give the evaluator's
// messages and 0.0, in the order the evaluator would show them. Inline:
// it runs at every evaluation of a user right-hand side.
inline void run_rows(const CompiledRows &compiled, const double *x, double *r)
{
    const int n = compiled.rows;
    const int m = compiled.states;
    if (r + n <= x || x + m <= r) {
        for (int i = 0; i < n; i++)
            r[i] = compiled.roots[i]->eval(*compiled.roots[i], x);
        return;
    }
    // r overlaps x: every row reads a copy of the state.
    double state[MAX_STATES];
    for (int i = 0; i < m; i++)
        state[i] = x[i];
    for (int i = 0; i < n; i++)
        r[i] = compiled.roots[i]->eval(*compiled.roots[i], state);
}
