// The Ad/DelEqn command: the questions of an add and a delete, and the
// rewriting of files/userdef, files/postfix and the description files.
// Every file changes by a complete temporary file renamed over it, so an
// interrupted edit leaves the library as it was. Uses the prompt line,
// validated input, the compiler and the EquationTable; draws nothing.
#include "equations/editor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "dialogue/input.h"
#include "dialogue/prompt_line.h"
#include "equations/equation_table.h"
#include "equations/library_reader.h"
#include "expr/compiler.h"
#include "expr/current_rows.h"
#include "shell/setup_state.h"

namespace {

const char *const USERDEF = "files/userdef";
const char *const POSTFIX = "files/postfix";
// Scratch files of an edit: the new files/userdef and the new files/postfix.
const char *const TEMP = "files/temp";
const char *const TEMP_POSTFIX = "files/temp2";

constexpr int NAME_TYPED = 9;        // read one more than allowed, to refuse it
constexpr int NAME_ALLOWED = 8;
constexpr int DISPLAY_LINE = 1024;   // constants widen a formula's line
constexpr int PATH_SIZE = 32;
constexpr int WORD_SIZE = 256;

// The formulas of the equation being added, held until the last compiles.
struct NewFormulas {
    char postfix[MAX_DIMENSION][POSTFIX_LENGTH + 1];
    char display[MAX_DIMENSION][DISPLAY_LINE];
};

bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_letter_or_digit(char c)
{
    return is_letter(c) || (c >= '0' && c <= '9');
}

void description_path(const char *name, char *path)
{
    std::snprintf(path, PATH_SIZE, "files/%s.e", name);
}

// Asked again until answered: once a name is accepted there is no way out.
int ask_int_until_answered(const char *prompt, int lo, int hi)
{
    int value = 0;
    while (!ask_int(prompt, &value, lo, hi)) {
    }
    return value;
}

double ask_double_until_answered(const char *prompt, double lo, double hi)
{
    double value = 0.0;
    while (!ask_double(prompt, &value, lo, hi)) {
    }
    return value;
}

// ---- files -----------------------------------------------------------------

// 1 when path can be rewritten: it is a writable file or does not exist yet.
int can_rewrite(const char *path)
{
    if (std::FILE *file = std::fopen(path, "r+")) {
        std::fclose(file);
        return 1;
    }
    return errno == ENOENT;
}

// The library files, and the folder that takes the scratch files. On 0 the
// message names what cannot be written.
int library_writable()
{
    for (const char *path : {USERDEF, POSTFIX}) {
        if (!can_rewrite(path)) {
            show_message_f("Cannot write %s!", path);
            return 0;
        }
    }
    std::FILE *probe = std::fopen(TEMP, "w");
    if (!probe) {
        show_message_f("Cannot write %s!", TEMP);
        return 0;
    }
    std::fclose(probe);
    std::remove(TEMP);
    return 1;
}

// Closes a file being written; 1 when every write reached it.
int finish_writing(std::FILE *file)
{
    const int fine = !std::ferror(file);
    return std::fclose(file) == 0 && fine;
}

// One record in the library file format. shared_line: kind, dimension and
// the parameter count on one line, as a delete writes them; otherwise each
// item on its own line, as an add appends them.
void write_record(std::FILE *out, const EquationRecord &record, int shared_line)
{
    const int n = parameter_count(record);
    std::fprintf(out, "%s\n", record.name);
    if (shared_line)
        std::fprintf(out, "%d %d %d\n", record.kind, record.dimension, n);
    else
        std::fprintf(out, "%d\n%d\n%d\n", record.kind, record.dimension, n);
    for (int k = 0; k < n; k++)
        std::fprintf(out, "%c\n%f\n", record.parameters[k].letter, record.parameters[k].value);
    std::fprintf(out, "%s\n%d\n", record.text_file, record.constant_count);
    for (int k = 0; k < record.constant_count; k++)
        std::fprintf(out, "%f\n", record.constants[k]);
}

// Copies count words (postfix lines) from in (may be null) to out, each as
// "%s\n"; with skip, reads them without writing. Stops at the end of in.
void copy_words(std::FILE *in, std::FILE *out, int count, int skip)
{
    char word[WORD_SIZE];
    for (int i = 0; i < count && in; i++) {
        if (read_word(in, word, sizeof word) < 0)
            return;
        if (!skip)
            std::fprintf(out, "%s\n", word);
    }
}

// Postfix lines the user records 62..end-1 own.
int postfix_lines_before(int end)
{
    int lines = 0;
    for (int k = FIXED_EQUATIONS; k < end && k < MAX_EQUATIONS; k++)
        lines += equation_table[k].dimension;
    return lines;
}

// 1 when files/postfix holds at least the lines of every user record: a
// new equation's rows appended to a shorter file would be read as the rows
// of the records whose lines are missing.
int postfix_in_step()
{
    const int needed = postfix_lines_before(setup.last_equation + 1);
    std::FILE *in = std::fopen(POSTFIX, "r");
    char word[WORD_SIZE];
    int lines = 0;
    while (in && lines < needed && read_word(in, word, sizeof word) >= 0)
        lines++;
    if (in)
        std::fclose(in);
    return lines >= needed;
}

// Every byte of in (may be null) to out; the last byte copied, or '\n'
// when there was none.
int copy_bytes(std::FILE *in, std::FILE *out)
{
    int last = '\n';
    for (int c; in && (c = std::fgetc(in)) != EOF;) {
        std::fputc(c, out);
        last = c;
    }
    return last;
}

// ---- reading files/userdef for a delete --------------------------------------

enum RecordRead { RECORD_READ, RECORD_NONE, RECORD_DAMAGED };

int read_item(std::FILE *in, char *word, int max_length)
{
    const int length = read_word(in, word, WORD_SIZE);
    return length >= 0 && length <= max_length;
}

int read_int_item(std::FILE *in, int lo, int hi, int *value)
{
    char word[WORD_SIZE];
    return read_item(in, word, WORD_SIZE - 1) && parse_file_int(word, value) && *value >= lo
           && *value <= hi;
}

int read_double_item(std::FILE *in, double *value)
{
    char word[WORD_SIZE];
    return read_item(in, word, WORD_SIZE - 1) && parse_file_double(word, value);
}

// One record in the library file format, items as the loader reads them.
RecordRead read_record(std::FILE *in, EquationRecord &record)
{
    record = EquationRecord();
    char word[WORD_SIZE];
    const int length = read_word(in, word, sizeof word);
    if (length < 0)
        return RECORD_NONE;
    if (length > (int)sizeof record.name - 1)
        return RECORD_DAMAGED;
    std::strcpy(record.name, word);
    int n = 0;
    if (!read_int_item(in, -32768, 32767, &record.kind)
        || !read_int_item(in, 1, MAX_DIMENSION, &record.dimension)
        || !read_int_item(in, 0, MAX_PARAMETERS, &n))
        return RECORD_DAMAGED;
    for (int k = 0; k < n; k++) {
        if (!read_item(in, word, 2) || !read_double_item(in, &record.parameters[k].value))
            return RECORD_DAMAGED;
        record.parameters[k].letter = word[0];
    }
    if (!read_item(in, word, sizeof record.text_file - 1))
        return RECORD_DAMAGED;
    std::strcpy(record.text_file, word);
    if (!read_int_item(in, 0, MAX_CONSTANTS, &record.constant_count))
        return RECORD_DAMAGED;
    for (int k = 0; k < record.constant_count; k++)
        if (!read_double_item(in, &record.constants[k]))
            return RECORD_DAMAGED;
    return RECORD_READ;
}

// ---- add ---------------------------------------------------------------------

int write_description(const EquationRecord &record, const NewFormulas &formulas)
{
    char path[PATH_SIZE];
    description_path(record.name, path);
    std::FILE *out = std::fopen(path, "w");
    if (!out) {
        show_message_f("Cannot write %s!", path);
        return 0;
    }
    std::fprintf(out, "                %s\n\n", record.name);
    for (int i = 0; i < record.dimension; i++)
        std::fprintf(out, "%s\n", formulas.display[i]);
    if (!finish_writing(out)) {
        std::remove(path);
        show_message_f("Cannot write %s!", path);
        return 0;
    }
    return 1;
}

// The new files/postfix in TEMP_POSTFIX: the lines of the records before
// the new one, then its rows. Lines beyond those the records own (left by
// an add cut short) are dropped, so the new rows land where they are read.
int write_postfix_with(int index, const NewFormulas &formulas)
{
    std::FILE *out = std::fopen(TEMP_POSTFIX, "w");
    if (!out)
        return 0;
    std::FILE *in = std::fopen(POSTFIX, "r");
    copy_words(in, out, postfix_lines_before(index), 0);
    if (in)
        std::fclose(in);
    for (int i = 0; i < equation_table[index].dimension; i++)
        std::fprintf(out, "%s\n", formulas.postfix[i]);
    return finish_writing(out);
}

// The new files/userdef in TEMP: the old file as it is, then the record.
int write_userdef_with(const EquationRecord &record)
{
    std::FILE *out = std::fopen(TEMP, "w");
    if (!out)
        return 0;
    std::FILE *in = std::fopen(USERDEF, "r");
    const int last = copy_bytes(in, out);
    const int read_fine = !in || !std::ferror(in);
    if (in)
        std::fclose(in);
    // A last word without its line end must not run into the new name.
    if (last != '\n' && last != ' ' && last != '\t' && last != '\r')
        std::fputc('\n', out);
    write_record(out, record, 0);
    return finish_writing(out) && read_fine;
}

void discard_scratch_files()
{
    std::remove(TEMP);
    std::remove(TEMP_POSTFIX);
}

// All three files of the record at index, or none of them. files/postfix
// goes first: lines beyond the records are never read, and the next add
// drops them.
int write_new_equation(int index, const NewFormulas &formulas)
{
    const EquationRecord &record = equation_table[index];
    char description[PATH_SIZE];
    description_path(record.name, description);
    if (!write_description(record, formulas))
        return 0;
    const char *failed = nullptr;
    if (!write_postfix_with(index, formulas))
        failed = POSTFIX;
    else if (!write_userdef_with(record))
        failed = USERDEF;
    else if (std::rename(TEMP_POSTFIX, POSTFIX) != 0)
        failed = POSTFIX;
    else if (std::rename(TEMP, USERDEF) != 0)
        failed = USERDEF;
    if (!failed)
        return 1;
    discard_scratch_files();
    std::remove(description);
    show_message_f("Cannot write %s!", failed);
    return 0;
}

int ask_parameter_letter(int i, const EquationRecord &record)
{
    char prompt[64], answer[3];
    std::snprintf(prompt, sizeof prompt, "Enter name of param %d (1 letter): ", i);
    for (;;) {
        read_prompt(prompt, answer, 2);
        if (!is_letter(answer[0]) || answer[1] != '\0') {
            show_message("Parameter name should be a single letter!");
            continue;
        }
        int taken = 0;
        for (int k = 0; k < i - 1; k++)
            taken |= record.parameters[k].letter == answer[0];
        if (!taken)
            return answer[0];
        show_message("Two parameters cannot have same name!");
    }
}

// Kind, dimension, parameters and constants of a new record, as answered.
void ask_record_items(EquationRecord &record)
{
    char prompt[64];
    record.kind = ask_int_until_answered("0=Difference, 1=Differential (0/1): ", 0, 1);
    std::snprintf(prompt, sizeof prompt, "Enter dimension (1 - %d): ", MAX_DIMENSION);
    record.dimension = ask_int_until_answered(prompt, 1, MAX_DIMENSION);
    std::snprintf(prompt, sizeof prompt, "Enter number of parameters (0 - %d): ", MAX_PARAMETERS);
    const int n = ask_int_until_answered(prompt, 0, MAX_PARAMETERS);
    for (int i = 1; i <= n; i++) {
        ParameterSlot &slot = record.parameters[i - 1];
        slot.letter = (char)ask_parameter_letter(i, record);
        std::snprintf(prompt, sizeof prompt, "Enter value of %c: ", slot.letter);
        slot.value = ask_double_until_answered(prompt, -100000.0, 100000.0);
    }
    record.parameters[n].letter = 0;
    std::strcpy(record.text_file, record.name);   // 8 characters at most
    std::strcat(record.text_file, ".e");
    std::snprintf(prompt, sizeof prompt, "Number of constants (0 - %d): ", MAX_CONSTANTS);
    record.constant_count = ask_int_until_answered(prompt, 0, MAX_CONSTANTS);
    for (int k = 1; k <= record.constant_count; k++) {
        std::snprintf(prompt, sizeof prompt, "Enter value of c%d: ", k);
        record.constants[k - 1] = ask_double_until_answered(prompt, -1000000.0, 1000000.0);
    }
}

// ---- delete ------------------------------------------------------------------

// The new files/userdef in TEMP: every record but the named one. 0 when
// files/userdef is damaged (the records after the damage would be lost)
// or TEMP cannot be written.
int write_userdef_without(const char *name)
{
    std::FILE *in = std::fopen(USERDEF, "r");
    std::FILE *out = std::fopen(TEMP, "w");
    if (!out) {
        if (in)
            std::fclose(in);
        show_message_f("Cannot write %s!", TEMP);
        return 0;
    }
    RecordRead got = RECORD_NONE;
    EquationRecord record;
    while (in && (got = read_record(in, record)) == RECORD_READ)
        if (std::strcmp(record.name, name) != 0)
            write_record(out, record, 1);
    if (in)
        std::fclose(in);
    const int written = finish_writing(out);
    if (got == RECORD_DAMAGED)
        show_message_f("%s is damaged!", USERDEF);
    else if (!written)
        show_message_f("Cannot write %s!", TEMP);
    return got != RECORD_DAMAGED && written;
}

// The new files/postfix in TEMP_POSTFIX: the lines of every user record
// but the one at index.
int write_postfix_without(int index)
{
    std::FILE *out = std::fopen(TEMP_POSTFIX, "w");
    if (!out) {
        show_message_f("Cannot write %s!", TEMP_POSTFIX);
        return 0;
    }
    std::FILE *in = std::fopen(POSTFIX, "r");
    for (int k = FIXED_EQUATIONS; k <= setup.last_equation && k < MAX_EQUATIONS; k++)
        copy_words(in, out, equation_table[k].dimension, k == index);
    if (in)
        std::fclose(in);
    if (!finish_writing(out)) {
        show_message_f("Cannot write %s!", TEMP_POSTFIX);
        return 0;
    }
    return 1;
}

int user_index(const char *name)
{
    for (int k = FIXED_EQUATIONS; k <= setup.last_equation && k < MAX_EQUATIONS; k++)
        if (std::strcmp(equation_table[k].name, name) == 0)
            return k;
    return -1;
}

// Both library files without the named record, or neither.
int rewrite_library_without(const char *name)
{
    if (!library_writable())
        return 0;
    if (!write_userdef_without(name) || !write_postfix_without(user_index(name))) {
        discard_scratch_files();
        return 0;
    }
    if (std::rename(TEMP_POSTFIX, POSTFIX) != 0) {
        discard_scratch_files();
        show_message_f("Cannot write %s!", POSTFIX);
        return 0;
    }
    if (std::rename(TEMP, USERDEF) != 0) {
        // Not expected: the folder has just taken both scratch files. The
        // table follows files/postfix, which no longer has the lines.
        discard_scratch_files();
        show_message_f("Cannot write %s!", USERDEF);
    }
    return 1;
}

} // namespace

// ---- the dialogue ------------------------------------------------------------

void add_or_delete_equation()
{
    char answer[3];
    if (!read_prompt("Want to add or delete eqn? (a/d): ", answer, 2))
        return;
    if (answer[0] == 'a' || answer[0] == 'A')
        add_equation();
    else if (answer[0] == 'd' || answer[0] == 'D')
        delete_equation();
}

int ask_new_equation_name(char *name)
{
    for (;;) {
        char answer[NAME_TYPED + 1] = {};
        if (!read_prompt("Enter equation name(MAX 8): ", answer, NAME_TYPED))
            return 0;
        if (is_fixed_equation(answer)) {
            show_message_f("%s is in the fixed library!", answer);
        } else if (is_user_equation(answer)) {
            show_message_f("%s has already been defined!", answer);
            show_message("Delete old one before adding new eqn.");
        } else if (std::strcmp(answer, "more") == 0 || std::strcmp(answer, "MORE") == 0) {
            show_message("MORE is a keyword, choose another!");
        } else if (answer[NAME_ALLOWED] != '\0') {
            show_message("Too many characters in equation name!");
        } else {
            int fine = 1;
            for (const char *c = answer; *c; c++)
                fine &= is_letter_or_digit(*c);
            if (fine) {
                std::strcpy(name, answer);
                return 1;
            }
            show_message("Use letters and digits only!");
        }
    }
}

int ask_equation_to_delete(char *name)
{
    for (;;) {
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

void formula_display_line(const char *formula, char *line, int size, int i)
{
    const EquationRecord &record = equation_table[setup.last_equation];
    int used = std::snprintf(line, size, "x%d' = ", i);
    for (const char *c = formula; *c && used < size - 1; c++) {
        const int k = c[1] - '0';
        if (c[0] == 'c' && k >= 1 && k <= record.constant_count && k <= 9) {
            used += std::snprintf(line + used, size - used, "%.3f ", record.constants[k - 1]);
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
            while (!read_prompt(prompt, typed, POSTFIX_LENGTH)) {
            }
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
    if (!library_writable()) {
        show_message("The equation was not added.");
        return;
    }
    if (!postfix_in_step()) {
        show_message_f("%s is damaged!", POSTFIX);
        show_message("The equation was not added.");
        return;
    }
    char name[NAME_TYPED + 1];
    if (!ask_new_equation_name(name))
        return;
    const int index = ++setup.last_equation;
    EquationRecord &record = equation_table[index];
    record = EquationRecord();
    std::strcpy(record.name, name);
    ask_record_items(record);
    if (enter_formulas()) {
        forget_compiled_rows();
    } else {
        show_message("The equation was not added.");
        record = EquationRecord();
        setup.last_equation--;
    }
    show_notice(" ");
}

void remove_equation_record(const char *name)
{
    const int k = user_index(name);
    if (k < 0)
        return;
    for (int i = k; i < setup.last_equation; i++)
        equation_table[i] = equation_table[i + 1];
    equation_table[setup.last_equation] = EquationRecord();
    if (setup.current_equation == k) {
        reset_to_default_equation();
        show_message("Current equation is set to default.");
    } else if (setup.current_equation > k) {
        setup.current_equation--;
    }
    setup.last_equation--;
    forget_compiled_rows();
}

void delete_equation()
{
    char name[NAME_TYPED + 1];
    if (!ask_equation_to_delete(name))
        return;
    char notice[64];
    std::snprintf(notice, sizeof notice, "Deleting %s from equations...", name);
    show_notice(notice);
    if (!rewrite_library_without(name)) {
        show_message("Nothing was deleted.");
        show_notice(" ");
        return;
    }
    remove_equation_record(name);
    char description[PATH_SIZE];
    description_path(name, description);
    std::remove(description);
    show_notice(" ");
}
