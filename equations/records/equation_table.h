// The EquationTable: every equation the user can choose, its records loaded
// from the library files, the current equation's postfix rows and its
// description text. No drawing here.
#pragma once

constexpr int MAX_EQUATIONS = 100;
constexpr int FIXED_EQUATIONS = 62;
constexpr int MAX_PARAMETERS = 12;
constexpr int MAX_CONSTANTS = 9;
constexpr int POSTFIX_LENGTH = 79;  // characters of one PostfixCode row
constexpr int TEXT_LINES = 20;
constexpr int TEXT_LINE_LENGTH = 65;

struct ParameterSlot {
    char letter = 0;  // one-letter name; 0 ends the list
    double value = 0.0;
};

// The kind of an equation as its library record holds it: KIND_MAP for a
// difference equation, any other number for a differential one (KIND_FLOW
// as the program writes it).
constexpr int KIND_MAP = 0;
constexpr int KIND_FLOW = 1;

struct EquationRecord {
    char name[11] = {};
    int kind = KIND_MAP;
    int dimension = 0;  // 1..9
    char text_file[12] = {};
    ParameterSlot parameters[MAX_PARAMETERS + 1];
    int constant_count = 0;
    double constants[MAX_CONSTANTS] = {};
};

// Record r is a difference equation (a map).
inline bool is_map_record(const EquationRecord &r)
{
    return r.kind == KIND_MAP;
}

extern EquationRecord equation_table[MAX_EQUATIONS];
// Rows of the current user-defined equation, one per right-hand side, as
// load_current_postfix (expr/current_rows.h) last read them.
extern char current_postfix[9][POSTFIX_LENGTH + 1];
// Description text of the current equation as last loaded.
extern char equation_text[TEXT_LINES][TEXT_LINE_LENGTH + 1];

// Appends the file's records from last_equation + 1. 0 when the file is
// missing (silently) or cannot be read (one line on stdout naming it and
// why); a damaged record ends the file with one line naming the record.
int load_library_file(const char *path);
// How the last load_library_file ended: 0 read to its end (or missing), the
// number of the damaged record that stopped it (from 1), or -1 when the
// file could not be read.
int last_load_stop();
double parameter_value(int k);
int parameter_count(const EquationRecord &record);
int load_equation_text();
int is_fixed_equation(const char *name);
int is_user_equation(const char *name);

// Empties the table, the postfix rows and the text. For tests.
void reset_equation_table();
