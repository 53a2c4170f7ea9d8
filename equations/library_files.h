// The library files as the equation editor changes them: files/userdef,
// files/postfix and one description file per user-defined equation. Every
// file is rewritten whole through a temporary file and put in place only
// once complete; a failure leaves every file as it was and shows a message
// naming the file. Knows nothing of the editor's questions.
#pragma once

#include "equations/equation_table.h"
#include "shell/setup_state.h"

constexpr int DISPLAY_LINE = 1024;        // constants widen a formula's line
constexpr int DESCRIPTION_PATH_SIZE = 32;

// The formulas of the equation being added, held until the last compiles.
struct NewFormulas {
    char postfix[MAX_DIMENSION][POSTFIX_LENGTH + 1];   // compiled rows
    char display[MAX_DIMENSION][DISPLAY_LINE];         // description lines
};

// "files/NAME.e" into path (DESCRIPTION_PATH_SIZE bytes).
void description_path(const char *name, char *path);
void remove_description_file(const char *name);

// 1 when files/userdef and files/postfix can be rewritten and files/ takes
// the scratch files; 0 with a message naming what cannot be written.
int library_writable();
// 1 when files/postfix holds at least the lines of every user record: a
// new equation's rows appended to a shorter file would be read as the rows
// of the records whose lines are missing.
int postfix_in_step();
// Index of the user-defined equation of that name, or -1.
int user_equation_index(const char *name);

// All three files of the record at index (description, postfix lines,
// library record), or none of them: 1, or 0 with a message.
int write_new_equation(int index, const NewFormulas &formulas);
// Both library files without the named user record, or neither: 1, or 0
// with a message.
int rewrite_library_without(const char *name);
// Removes the scratch files of an edit.
void discard_scratch_files();
