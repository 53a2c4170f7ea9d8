// Rewriting the library files for the equation editor: files/userdef,
// files/postfix and the description files. Every file changes by a complete
// temporary file renamed over it, so an interrupted edit leaves the library
// as it was. Reads the EquationTable; messages through the prompt line.
#include "equations/library_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "dialogue/prompt_line.h"
#include "equations/library_reader.h"
#include "equations/library_record.h"
#include "shell/setup_state.h"

namespace {

const char *const USERDEF = "files/userdef";
const char *const POSTFIX = "files/postfix";
// Scratch files of an edit: the new files/userdef and the new files/postfix.
const char *const TEMP = "files/temp";
const char *const TEMP_POSTFIX = "files/temp2";

constexpr int WORD_SIZE = 256;

// ---- file helpers -----------------------------------------------------------

// 1 when path can be rewritten: it is a writable file or does not exist yet.
int can_rewrite(const char *path)
{
    if (std::FILE *file = std::fopen(path, "r+")) {
        std::fclose(file);
        return 1;
    }
    return errno == ENOENT;
}

// Closes a file being written; 1 when every write reached it.
int finish_writing(std::FILE *file)
{
    const int fine = !std::ferror(file);
    return std::fclose(file) == 0 && fine;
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

// ---- adding a record --------------------------------------------------------

int write_description(const EquationRecord &record, const NewFormulas &formulas)
{
    char path[DESCRIPTION_PATH_SIZE];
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
    write_library_record(out, record, ITEMS_ON_OWN_LINES);
    return finish_writing(out) && read_fine;
}

// ---- deleting a record ------------------------------------------------------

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
    const char *fault = nullptr;
    while (in && (got = read_library_record(in, record, &fault)) == RECORD_READ)
        if (std::strcmp(record.name, name) != 0)
            write_library_record(out, record, COUNTS_ON_ONE_LINE);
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

} // namespace

void description_path(const char *name, char *path)
{
    std::snprintf(path, DESCRIPTION_PATH_SIZE, "files/%s.e", name);
}

void remove_description_file(const char *name)
{
    char path[DESCRIPTION_PATH_SIZE];
    description_path(name, path);
    std::remove(path);
}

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

int user_equation_index(const char *name)
{
    for (int k = FIXED_EQUATIONS; k <= setup.last_equation && k < MAX_EQUATIONS; k++)
        if (std::strcmp(equation_table[k].name, name) == 0)
            return k;
    return -1;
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
    char description[DESCRIPTION_PATH_SIZE];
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

// Both library files without the named record, or neither.
int rewrite_library_without(const char *name)
{
    if (!library_writable())
        return 0;
    if (!write_userdef_without(name) || !write_postfix_without(user_equation_index(name))) {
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

