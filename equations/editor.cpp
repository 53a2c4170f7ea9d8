// The Ad/DelEqn command: the questions of an add and a delete. The files
// they change are rewritten by equations/library_files. Uses the prompt
// line, validated input, the compiler and the EquationTable; draws nothing.
#include "equations/editor.h"

#include <cstdio>
#include <cstring>

#include "dialogue/console/input.h"
#include "dialogue/console/prompt_line.h"
#include "equations/library_files.h"
#include "equations/records/equation_table.h"
#include "expr/compiler.h"
#include "expr/current_rows.h"
#include "shell/records/setup_state.h"

namespace {

constexpr int NAME_TYPED = 9;  // read one more than allowed, to refuse it
constexpr int NAME_ALLOWED = 8;

bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_letter_or_digit(char c)
{
    return is_letter(c) || (c >= '0' && c <= '9');
}

// Asked again until answered; 0 when the user left the add with Escape.
int ask_int_until_answered(const char *prompt, int lo, int hi, int *value)
{
    while (!ask_int(prompt, value, lo, hi))
        if (prompt_escaped())
            return 0;
    return 1;
}

int ask_double_until_answered(const char *prompt, double lo, double hi, double *value)
{
    while (!ask_double(prompt, value, lo, hi))
        if (prompt_escaped())
            return 0;
    return 1;
}

// The letter of parameter i; 0 after Escape.
int ask_parameter_letter(int i, const EquationRecord &record)
{
    char prompt[64], answer[3];
    std::snprintf(prompt, sizeof prompt, "Enter name of param %d (1 letter): ", i);
    for (;;) {
        read_prompt(prompt, answer, 2);
        if (prompt_escaped())
            return 0;
        if (const int letter = accept_parameter_letter(answer, record, i))
            return letter;
    }
}

// The parameters of a new record, as answered; 0 after Escape.
int ask_parameters(EquationRecord &record)
{
    char prompt[64];
    std::snprintf(prompt, sizeof prompt, "Enter number of parameters (0 - %d): ", MAX_PARAMETERS);
    int n = 0;
    if (!ask_int_until_answered(prompt, 0, MAX_PARAMETERS, &n))
        return 0;
    for (int i = 1; i <= n; i++) {
        ParameterSlot &slot = record.parameters[i - 1];
        slot.letter = (char)ask_parameter_letter(i, record);
        std::snprintf(prompt, sizeof prompt, "Enter value of %c: ", slot.letter);
        if (!slot.letter || !ask_double_until_answered(prompt, -100000.0, 100000.0, &slot.value))
            return 0;
    }
    record.parameters[n].letter = 0;
    return 1;
}

// Kind, dimension, parameters and constants of a new record, as answered;
// 0 when the user left with Escape.
int ask_record_items(EquationRecord &record)
{
    char prompt[64];
    std::snprintf(prompt, sizeof prompt, "Enter dimension (1 - %d): ", MAX_DIMENSION);
    if (!ask_int_until_answered("0=Difference, 1=Differential (0/1): ", KIND_MAP, KIND_FLOW,
                                &record.kind) ||
        !ask_int_until_answered(prompt, 1, MAX_DIMENSION, &record.dimension) ||
        !ask_parameters(record))
        return 0;
    std::strcpy(record.text_file, record.name);  // 8 characters at most
    std::strcat(record.text_file, ".e");
    std::snprintf(prompt, sizeof prompt, "Number of constants (0 - %d): ", MAX_CONSTANTS);
    if (!ask_int_until_answered(prompt, 0, MAX_CONSTANTS, &record.constant_count))
        return 0;
    for (int k = 1; k <= record.constant_count; k++) {
        std::snprintf(prompt, sizeof prompt, "Enter value of c%d: ", k);
        if (!ask_double_until_answered(prompt, -1000000.0, 1000000.0, &record.constants[k - 1]))
            return 0;
    }
    return 1;
}

// 1 when files/NAME.e is there already: an add would write over it.
int description_taken(const char *name)
{
    char path[DESCRIPTION_PATH_SIZE];
    description_path(name, path);
    if (std::FILE *f = std::fopen(path, "r")) {
        std::fclose(f);
        return 1;
    }
    return 0;
}

}  // namespace

// An edit of anything less than the whole user library, in step with
// files/postfix, would write back only what was read, and the rows of the
// records after a gap would become another equation's.
int library_editable()
{
    if (library_edit_refusal(0)[0]) {
        show_message(library_edit_refusal(0));
        show_message(library_edit_refusal(1));
        return 0;
    }
    const int k = postfix_short_record();
    if (k < 0)
        return library_in_step();
    show_message_f("files/postfix has no rows for %s (record %d of files/userdef)!",
                   equation_table[k].name, k - FIXED_EQUATIONS + 1);
    show_message("Mend it before adding or deleting equations.");
    return 0;
}

// ---- the dialogue ------------------------------------------------------------

int add_or_delete_equation()
{
    char answer[3];
    // Escape at any question of the add or the delete leaves it, the first
    // one included.
    escape_ends_prompts(1);
    if (!read_prompt("Want to add or delete eqn? (a/d): ", answer, 2)) {
        if (prompt_escaped())
            show_message("Nothing was added or deleted.");
        escape_ends_prompts(0);
        return 0;
    }
    int deleted_current = 0;
    if (answer[0] == 'a' || answer[0] == 'A')
        add_equation();
    else if (answer[0] == 'd' || answer[0] == 'D')
        deleted_current = delete_equation();
    escape_ends_prompts(0);
    return deleted_current;
}

int accept_parameter_letter(const char *answer, const EquationRecord &record, int i)
{
    if (!is_letter(answer[0]) || answer[1] != '\0') {
        show_message("Parameter name should be a single letter!");
        return 0;
    }
    for (int k = 0; k < i - 1; k++) {
        if (record.parameters[k].letter == answer[0]) {
            show_message("Two parameters cannot have same name!");
            return 0;
        }
    }
    return answer[0];
}

int accept_new_equation_name(const char *answer)
{
    if (is_fixed_equation(answer)) {
        show_message_f("%s is in the fixed library!", answer);
    } else if (is_user_equation(answer)) {
        show_message_f("%s has already been defined!", answer);
        show_message("Delete old one before adding new eqn.");
    } else if (std::strcmp(answer, "more") == 0 || std::strcmp(answer, "MORE") == 0) {
        show_message("MORE is a keyword, choose another!");
    } else if (std::strlen(answer) > NAME_ALLOWED) {
        show_message("Too many characters in equation name!");
    } else {
        int fine = answer[0] != '\0';
        for (const char *c = answer; *c; c++)
            fine &= is_letter_or_digit(*c);
        if (!fine) {
            show_message("Use letters and digits only!");
        } else if (description_taken(answer)) {
            show_message_f("files/%s.e is there already!", answer);
            show_message("Choose another name.");
        } else {
            return 1;
        }
    }
    return 0;
}

int ask_new_equation_name(char *name)
{
    for (;;) {
        char answer[NAME_TYPED + 1] = {};
        if (!read_prompt("Enter equation name(MAX 8): ", answer, NAME_TYPED))
            return 0;
        if (accept_new_equation_name(answer)) {
            std::strcpy(name, answer);
            return 1;
        }
    }
}

int ask_equation_to_delete(char *name)
{
    for (;;) {
        // No test of length or characters is needed here, as only a name that matches a loaded
        // user record is accepted.
        char answer[NAME_TYPED + 1] = {};
        if (!read_prompt("Enter equation name: ", answer, NAME_TYPED))
            return 0;
        if (is_fixed_equation(answer)) {
            show_message("Cannot delete from fixed library!");
        } else if (!is_user_equation(answer)) {
            show_message("There is no such equation!");
        } else {
            std::strcpy(name, answer);
            return 1;
        }
    }
}

// Works on the record at last_equation, so its constants must be stored before the call. With c1 =
// 2.5 and i = 1, "c1*x" becomes "x1' = 2.500 *x".
void formula_display_line(const char *formula, char *line, int size, int i)
{
    const EquationRecord &record = equation_table[setup.last_equation];
    int used = std::snprintf(line, size, "x%d' = ", i);
    // Stops while one byte is left for the terminator, so a long formula is cut to fit the line.
    for (const char *c = formula; *c && used < size - 1; c++) {
        // At the last character c[1] is the terminator, which makes k negative and lets the
        // character be copied as it is. The bound of 9 keeps out characters that follow the
        // digits, such as ':' giving 10.
        const int k = c[1] - '0';
        if (c[0] == 'c' && k >= 1 && k <= record.constant_count && k <= 9) {
            // snprintf returns the length it wanted, so used can pass size when the value is cut;
            // the loop condition then ends the copy before line is written again.
            used += std::snprintf(line + used, size - used, "%.3f ", record.constants[k - 1]);
            // Steps over the digit as well, since the value stands for both characters.
            c++;
        } else {
            line[used++] = *c;
            line[used] = '\0';
        }
    }
}

int enter_formulas()
{
    const int index = setup.last_equation;
    const EquationRecord &record = equation_table[index];
    build_symbol_table();
    static NewFormulas formulas;
    for (int i = 1; i <= record.dimension; i++) {
        char prompt[16], typed[POSTFIX_LENGTH + 1];
        std::snprintf(prompt, sizeof prompt, "x%d'=", i);
        do {
            while (!read_prompt(prompt, typed, POSTFIX_LENGTH))
                if (prompt_escaped())
                    return 0;
        } while (!compile_expression(typed, formulas.postfix[i - 1]));
        formula_display_line(typed, formulas.display[i - 1], DISPLAY_LINE, i);
    }
    char notice[64];
    std::snprintf(notice, sizeof notice, "Adding %s to equations...", record.name);
    show_notice(notice);
    return write_new_equation(index, formulas);
}

void add_equation()
{
    if (setup.last_equation >= MAX_EQUATIONS - 1) {
        show_message("No space left for new equations!");
        show_message("Delete an old one to make space.");
        return;
    }
    if (!library_writable() || !library_editable()) {
        show_message("The equation was not added.");
        return;
    }
    char name[NAME_TYPED + 1];
    if (!ask_new_equation_name(name)) {
        if (prompt_escaped())
            show_message("The equation was not added.");
        return;
    }
    const int index = ++setup.last_equation;
    EquationRecord &record = equation_table[index];
    record = EquationRecord();
    std::strcpy(record.name, name);
    if (ask_record_items(record) && enter_formulas()) {
        forget_compiled_rows();
    } else {
        show_message("The equation was not added.");
        record = EquationRecord();
        setup.last_equation--;
    }
    show_notice(" ");
}

// Changes only the table and the indexes in setup; delete_equation calls it after the files have
// been rewritten. An unknown name changes nothing and returns 0.
int remove_equation_record(const char *name)
{
    const int k = user_equation_index(name);
    if (k < 0)
        return 0;
    // Closes the gap by moving later records down one. With k = 10 and last_equation = 12, 11 goes
    // to 10 and 12 to 11, then slot 12 is emptied.
    for (int i = k; i < setup.last_equation; i++)
        equation_table[i] = equation_table[i + 1];
    equation_table[setup.last_equation] = EquationRecord();
    // Taken before the renumbering: a current equation at k + 1 moves to k, and a later test would
    // mistake it for the deleted one.
    const int was_current = setup.current_equation == k;
    if (setup.current_equation > k)
        setup.current_equation--;
    setup.last_equation--;
    forget_compiled_rows();
    return was_current;
}

int delete_equation()
{
    if (!library_writable() || !library_editable()) {
        show_message("Nothing was deleted.");
        return 0;
    }
    char name[NAME_TYPED + 1];
    if (!ask_equation_to_delete(name)) {
        if (prompt_escaped())
            show_message("Nothing was deleted.");
        return 0;
    }
    char notice[64];
    std::snprintf(notice, sizeof notice, "Deleting %s from equations...", name);
    show_notice(notice);
    if (!rewrite_library_without(name)) {
        show_message("Nothing was deleted.");
        show_notice(" ");
        return 0;
    }
    const int was_current = remove_equation_record(name);
    if (was_current)
        return 1;  // the command puts the default back, then clears the notice
    show_notice(" ");
    return 0;
}
