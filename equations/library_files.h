// The library files as the equation editor changes them: files/userdef,
// files/postfix and one description file per user-defined equation. An
// edit changes all three or none, even when the program is stopped at any
// moment of it: every new file is written whole as a scratch file, then a
// journal of the renames (files/tempedit), which start-up finishes when it
// finds it. A failure leaves every file as it was and shows a message
// naming the file. Knows nothing of the editor's questions.
#pragma once

#include "equations/library_snapshot.h"
#include "equations/records/equation_table.h"
#include "shell/records/setup_state.h"

constexpr int DISPLAY_LINE = 1024;  // constants widen a formula's line
constexpr int DESCRIPTION_PATH_SIZE = 32;

// The formulas of the equation being added, held until the last compiles.
struct NewFormulas {
    char postfix[MAX_DIMENSION][POSTFIX_LENGTH + 1];  // compiled rows
    char display[MAX_DIMENSION][DISPLAY_LINE];        // description lines
};

// "files/NAME.e" into path (DESCRIPTION_PATH_SIZE bytes).
void description_path(const char *name, char *path);

// At start-up, before the library is read: finishes an edit whose journal
// is in place, or removes the scratch files of one stopped before that.
enum EditLeft { EDIT_NONE_LEFT, EDIT_FINISHED, EDIT_UNDONE, EDIT_STUCK };
// EDIT_STUCK: the journal could not be carried out; it stays, and edits
// are refused.
int finish_interrupted_edit();

// Why the library must not be edited now, as two message lines (start-up
// sets it when the user library was not loaded whole); "" when it may.
void refuse_library_edits(const char *first, const char *second);
const char *library_edit_refusal(int line);  // line 0 or 1

// 1 when files/userdef and files/postfix can be rewritten and files/ takes
// the scratch files; 0 with a message naming what cannot be written.
int library_writable();
// The first user record whose lines files/postfix lacks, or -1 when it
// holds the lines of every one: an edit of a shorter file would give the
// records after the gap another equation's rows.
int postfix_short_record();
// 1 when files/userdef and files/postfix can be read whole and are what
// the table was loaded from; 0 with a message naming the file.
int library_in_step();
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

// Set where files/ is kept outside this program as well (the browser
// build's store, shared by its tabs): called once an edit's files are in
// place, it returns when they are kept there, 0 when they could not be
// (then the edit holds for this run only, and is said so).
extern int (*keep_library_edit)();
