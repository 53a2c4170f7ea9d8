// The equation editor, the Ad/DelEqn command: adds a user-defined equation
// (record, library and postfix lines, description file) or deletes one.
// Dialogue through the prompt line; no drawing of its own.
#pragma once

struct EquationRecord;

// The command's question: "Want to add or delete eqn? (a/d): ". Returns 1
// when the current equation was deleted: its record is gone and
// current_equation names no record until the caller makes the default
// equation current and clears the "Deleting" notice (shell/commands.h).
int add_or_delete_equation();

// The two flows. Every file is rewritten whole through a temporary file
// and put in place only once complete; a file that cannot be written
// leaves the table and every file as it was, with a message. Called by
// add_or_delete_equation, Escape at any of their questions leaves them in
// the same way: nothing written, one message.
void add_equation();
int delete_equation();  // returns as add_or_delete_equation

// name holds at least 10 bytes. 1 with a new name of 1..8 letters and
// digits, 0 when the user gave no input (or left with Escape).
int ask_new_equation_name(char *name);
// The checks of the dialogue's answers, with its messages, for every road
// that adds an equation. A name a new equation may take: 1, else 0 after
// the messages. The letter of parameter i (1..) of record, whose earlier
// parameters are set: the letter, else 0 after the message.
int accept_new_equation_name(const char *answer);
int accept_parameter_letter(const char *answer, const EquationRecord &record, int i);
// 1 when the user library may be edited (loaded whole, files/postfix in
// step with it, files/ as the table was loaded from), else 0 after the
// messages.
int library_editable();

// name holds at least 10 bytes. 1 with the name of a user-defined
// equation, 0 when the user gave no input.
int ask_equation_to_delete(char *name);

// Asks and compiles the formulas of the record at last_equation, then
// writes its library record, postfix lines and description file. 1 when
// all three are written; 0 when none is (a message shown, or the user
// left with Escape).
int enter_formulas();

// The description line of formula for component i: "x%d' = " and the
// formula as typed, each constant ck replaced by its value ("%.3lf ").
// line holds size bytes.
void formula_display_line(const char *formula, char *line, int size, int i);

// Removes the named user record from the table, renumbering the current
// equation after it. 1 when the current equation is the one removed.
int remove_equation_record(const char *name);
