// The infix-to-postfix compiler: checks a typed right-hand side against the
// SymbolTable of the equation being defined and compiles it to PostfixCode.
// Talks to the user only through show_message; knows no files.
#pragma once

struct EquationRecord;

constexpr int MAX_SYMBOLS = 30;  // 9 coordinates + 12 parameters + 9 constants

// The operand names a formula may use, in order x1..xn, the parameter
// letters, c1..cm. Compared exactly (case-sensitive).
struct SymbolTable {
    char names[MAX_SYMBOLS][3] = {};
    int count = 0;
};

extern SymbolTable symbol_table;

// Fills the SymbolTable from the record at setup.last_equation.
void build_symbol_table();
// The same from any record (the editor's record before it joins the table).
void build_symbol_table_for(const EquationRecord &record);

// Compiles formula (at most 79 characters) into output (80 bytes). 1 with
// the PostfixCode in output; 0 after the messages were shown, output then
// incomplete.
int compile_expression(const char *formula, char *output);

// "Illegal sequence of characters ...", then sequence message k (0..10).
void report_sequence_error(int k);
