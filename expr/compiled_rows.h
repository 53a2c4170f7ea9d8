// The compact form of PostfixCode rows: each row translated once into
// three-address instructions over a slot array, operands resolved to state,
// parameter and constant slots, intermediate values at fixed stack slots.
// Pure computation on a record; no messages, no files.
#pragma once

#include <cstdint>

#include "equations/equation_table.h"

// Slot layout of one evaluation.
constexpr int SLOT_STATE = 0;                                   // x1..x9
constexpr int SLOT_PARAMETER = SLOT_STATE + 9;                  // parameter slots 0..11
constexpr int SLOT_CONSTANT = SLOT_PARAMETER + MAX_PARAMETERS;  // c1..c9
constexpr int SLOT_STACK = SLOT_CONSTANT + MAX_CONSTANTS;       // stack positions 0..79
constexpr int SLOT_COUNT = SLOT_STACK + POSTFIX_LENGTH + 1;
static_assert(SLOT_COUNT <= 256, "slots are addressed by one byte");

enum Opcode : uint8_t {
    OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_POW,
    OP_NEG, OP_SIN, OP_COS, OP_EXP, OP_LOG, OP_ABS, OP_FLOOR,
    OP_RESULT,   // r[target] = slot a
    OP_STOP,
};

// slot target = slot a (op) slot b; unary operators have b = a.
struct Instruction {
    Opcode op;
    uint8_t target;
    uint8_t a;
    uint8_t b;
};

// One instruction per operator of each row and one result per row, then
// the stop.
constexpr int MAX_INSTRUCTIONS = 9 * (POSTFIX_LENGTH + 1) + 1;

struct CompiledRows {
    Instruction code[MAX_INSTRUCTIONS];
    int rows = 0;        // results written
    int states = 0;      // coordinates copied in before each run
    int parameters = 0;  // parameter slots copied in before each run
    int constants = 0;   // constants copied in before each run
};

// Translates rows 0..count-1 (count 0..9) read as the evaluator reads them
// (next_token in evaluation mode), operands resolved as operand_value
// resolves them for record with the given dimension. 0 when a row is
// damaged: an illegal character, an operator short of operands, an unknown
// operand or an empty row; out is then unusable.
int compile_rows(const char (*rows)[POSTFIX_LENGTH + 1], int count,
                 const EquationRecord &record, int dimension, CompiledRows &out);

// Writes r[0..rows-1] at state x with the record's current parameter and
// constant values. Arithmetic faults give the evaluator's messages and 0.0.
void run_rows(const CompiledRows &compiled, const EquationRecord &record,
              const double *x, double *r);
