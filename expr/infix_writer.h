// The way back from PostfixCode to a formula: a row written as infix text
// that compile_expression turns into exactly that row again, with only the
// parentheses the compiler's precedence needs. Pure text work.
#pragma once

// How a function's operand is written when it is a single name: "sin(x1)"
// as users type it, or "sinx1", which the compiler reads alike.
enum InfixStyle { INFIX_READABLE, INFIX_COMPACT };

// Writes row as a formula into text (size bytes). 1 when the row is one
// well-formed expression and its formula fits, else 0 (text then empty).
int write_infix(const char *row, char *text, int size, InfixStyle style);

// The readable formula when it has at most max_length characters, else the
// compact one when that has; 0 when the row is not one expression or
// neither fits.
int write_short_infix(const char *row, char *text, int size, int max_length);
