// The postfix evaluator: the value of one PostfixCode at a state, with the
// current equation's parameters and constants. Arithmetic faults are shown
// on the prompt line and replaced by 0.0; nothing is ever aborted.
#pragma once

// Stack of the evaluation: a code of 79 characters holds at most 79 operands.
constexpr int EVALUATION_STACK = 80;

// code: PostfixCode; x: the state, x[0] is x1. A damaged code (an illegal
// character, an operator short of operands, an unknown operand, anything
// but exactly one value left at the end) shows "ERROR detected!!!" and
// gives 0.0.
double evaluate_postfix(const char *code, const double *x);

// x1..xn, c1..cm, else the parameter with that letter; 0.0 when none is.
double operand_value(const char *name, const double *x);

// The operators on values: a left, b right. Division by 0 and the log of a
// number <= 0 show their two messages and give 0.0.
double apply_binary(char code, double a, double b);
double apply_unary(char code, double a);

// While quiet is set, those faults are counted instead of shown: a picture
// that evaluates a whole grid of points (the nullclines) would otherwise
// show two messages per point, and a point where the formula faulted is
// no value of it.
struct EvaluationFaults {
    int quiet = 0;
    long count = 0;  // faults met while quiet
};
extern EvaluationFaults evaluation_faults;
void reset_evaluation_faults();

struct EquationRecord;

// Where operand_value finds a name in record with dimension coordinates:
// OPERAND_STATE with index i (x[i]), OPERAND_CONSTANT with constant i,
// OPERAND_PARAMETER with parameter slot i, or OPERAND_UNKNOWN.
enum OperandKind { OPERAND_UNKNOWN, OPERAND_STATE, OPERAND_CONSTANT, OPERAND_PARAMETER };
OperandKind resolve_operand(const EquationRecord &record, int dimension, const char *name,
                            int *index);
