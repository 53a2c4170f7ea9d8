// Rewriting the library files for the equation editor: files/userdef,
// files/postfix and the description files. An edit writes every new file
// complete as a scratch file, then a journal that lists the renames and the
// removal that put them in place, then carries the journal out. Killed
// before the journal is in place, the edit is undone at the next start;
// after it, it is finished: the three files change together or not at all.
// The edit holds the lock on files/ throughout and writes from the old files
// read whole and found to be what the table was loaded from
// (library_snapshot.h). Reads the EquationTable; messages through the
// prompt line.
#include "equations/library_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "dialogue/console/prompt_line.h"
#include "equations/library_snapshot.h"
#include "equations/records/library_reader.h"
#include "equations/records/library_record.h"
#include "expr/current_rows.h"
#include "graphics/kernel/regular_file.h"
#include "shell/records/setup_state.h"

namespace {

const char *const USERDEF = "files/userdef";
const char *const POSTFIX = "files/postfix";
// Scratch files of an edit: the new files/userdef, files/postfix and
// description file, and the journal while it is being written.
const char *const TEMP = "files/temp";
const char *const TEMP_POSTFIX = "files/temp2";
const char *const TEMP_DESCRIPTION = "files/temp3";
const char *const TEMP_JOURNAL = "files/temp4";
// The journal of an edit that has to be finished: one step a line,
// "rename FROM TO" or "remove PATH", then "end".
const char *const JOURNAL = "files/tempedit";
const char *const SCRATCH_FILES[] = {TEMP, TEMP_POSTFIX, TEMP_DESCRIPTION, TEMP_JOURNAL};

constexpr int WORD_SIZE = 256;
constexpr int JOURNAL_STEPS = 3;

char edit_refusal[2][96];  // why the library may not be edited; "" when it may

int exists(const char *path)
{
    return access(path, F_OK) == 0;
}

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

// A scratch file of the edit, opened for writing (a counted step).
std::FILE *open_scratch(const char *path)
{
    if (const int fault = library_file_step()) {
        errno = fault;
        return nullptr;
    }
    return std::fopen(path, "w");
}

// Closes a file being written, its bytes on the disk before anything is
// renamed over them; 1 when every write reached it.
int finish_writing(std::FILE *file)
{
    const int fault = library_file_step();
    int fine = std::fflush(file) == 0 && !std::ferror(file);
    fine = fsync(fileno(file)) == 0 && fine;
    return std::fclose(file) == 0 && fine && !fault;
}

// Postfix lines the user records 62..end-1 own.
int postfix_lines_before(int end)
{
    int lines = 0;
    for (int k = FIXED_EQUATIONS; k < end && k < MAX_EQUATIONS; k++)
        lines += equation_table[k].dimension;
    return lines;
}

// Rows first..first+count-1 of the old files/postfix to out, each as "%s\n".
void copy_rows(const LibrarySnapshot &old, std::FILE *out, int first, int count)
{
    for (int i = first; i < first + count && i < (int)old.postfix.size(); i++)
        std::fprintf(out, "%s\n", old.postfix[i].c_str());
}

// ---- adding a record --------------------------------------------------------

// The new description file in TEMP_DESCRIPTION.
int write_description(const EquationRecord &record, const NewFormulas &formulas)
{
    std::FILE *out = open_scratch(TEMP_DESCRIPTION);
    if (!out)
        return 0;
    std::fprintf(out, "                %s\n\n", record.name);
    for (int i = 0; i < record.dimension; i++)
        std::fprintf(out, "%s\n", formulas.display[i]);
    return finish_writing(out);
}

// The new files/postfix in TEMP_POSTFIX: the lines of the records before
// the new one, then its rows. Lines beyond those the records own (left by
// an add cut short) are dropped, so the new rows land where they are read.
int write_postfix_with(const LibrarySnapshot &old, int index, const NewFormulas &formulas)
{
    std::FILE *out = open_scratch(TEMP_POSTFIX);
    if (!out)
        return 0;
    copy_rows(old, out, 0, postfix_lines_before(index));
    for (int i = 0; i < equation_table[index].dimension; i++)
        std::fprintf(out, "%s\n", formulas.postfix[i]);
    return finish_writing(out);
}

// The new files/userdef in TEMP: the old file as it is, then the record.
int write_userdef_with(const LibrarySnapshot &old, const EquationRecord &record)
{
    std::FILE *out = open_scratch(TEMP);
    if (!out)
        return 0;
    std::fwrite(old.userdef.data(), 1, old.userdef.size(), out);
    // A last word without its line end must not run into the new name.
    const char last = old.userdef.empty() ? '\n' : old.userdef.back();
    if (last != '\n' && last != ' ' && last != '\t' && last != '\r')
        std::fputc('\n', out);
    write_library_record(out, record, ITEMS_ON_OWN_LINES);
    return finish_writing(out);
}

// ---- deleting a record ------------------------------------------------------

// The new files/userdef in TEMP: every record of the old file but the
// named one, with the values the file holds.
int write_userdef_without(const LibrarySnapshot &old, const char *name)
{
    std::FILE *out = open_scratch(TEMP);
    if (!out)
        return 0;
    for (const EquationRecord &record : old.records)
        if (std::strcmp(record.name, name) != 0)
            write_library_record(out, record, COUNTS_ON_ONE_LINE);
    return finish_writing(out);
}

// The new files/postfix in TEMP_POSTFIX: the lines of every user record
// but the one at index.
int write_postfix_without(const LibrarySnapshot &old, int index)
{
    std::FILE *out = open_scratch(TEMP_POSTFIX);
    if (!out)
        return 0;
    const int before = postfix_lines_before(index);
    const int skipped = equation_table[index].dimension;
    copy_rows(old, out, 0, before);
    copy_rows(old, out, before + skipped,
              postfix_lines_before(setup.last_equation + 1) - before - skipped);
    return finish_writing(out);
}

// ---- the journal -------------------------------------------------------------

// One step of an edit: from renamed over to, or (from null) to removed.
struct JournalStep {
    const char *from;
    const char *to;
};

int is_scratch(const char *path)
{
    return !std::strcmp(path, TEMP) || !std::strcmp(path, TEMP_POSTFIX) ||
           !std::strcmp(path, TEMP_DESCRIPTION);
}

// "files/" + a name of 1..8 letters and digits + ".e".
int is_description(const char *path)
{
    if (std::strncmp(path, "files/", 6) != 0)
        return 0;
    int n = 0;
    for (const char *c = path + 6;
         (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'); c++)
        n++;
    return n >= 1 && n <= 8 && std::strcmp(path + 6 + n, ".e") == 0;
}

// Carries out the steps. A rename whose scratch file is gone was done
// before the program was stopped. 0 when a step failed.
int carry_out(const JournalStep *steps, int count)
{
    int fine = 1;
    for (int i = 0; i < count && fine; i++) {
        if (library_file_step())
            fine = 0;
        else if (steps[i].from)
            fine = !exists(steps[i].from) || std::rename(steps[i].from, steps[i].to) == 0;
        else
            fine = std::remove(steps[i].to) == 0 || errno == ENOENT;
    }
    return fine;
}

// The journal, complete on the disk, renamed into place: from then on the
// edit is finished, if not now then at the next start.
int write_journal(const JournalStep *steps, int count)
{
    std::FILE *out = open_scratch(TEMP_JOURNAL);
    if (!out)
        return 0;
    for (int i = 0; i < count; i++) {
        if (steps[i].from)
            std::fprintf(out, "rename %s %s\n", steps[i].from, steps[i].to);
        else
            std::fprintf(out, "remove %s\n", steps[i].to);
    }
    std::fprintf(out, "end\n");
    if (!finish_writing(out))
        return 0;
    return !library_file_step() && std::rename(TEMP_JOURNAL, JOURNAL) == 0;
}

// The steps of JOURNAL, their paths held in paths. 0 when it is not a whole
// journal of an edit: only scratch files are renamed, only over the library
// files and description files, and only description files are removed.
int read_journal(char (*paths)[2][DESCRIPTION_PATH_SIZE], JournalStep *steps, int *count)
{
    std::FILE *in = open_regular_file(JOURNAL);
    if (!in)
        return 0;
    char word[DESCRIPTION_PATH_SIZE];
    int whole = 0;
    *count = 0;
    while (!whole && *count <= JOURNAL_STEPS && read_word(in, word, sizeof word) >= 0) {
        const int rename = !std::strcmp(word, "rename");
        if (!std::strcmp(word, "end")) {
            whole = 1;
            break;
        }
        if ((!rename && std::strcmp(word, "remove")) || *count == JOURNAL_STEPS)
            break;
        char(&p)[2][DESCRIPTION_PATH_SIZE] = paths[*count];
        if (rename && (read_word(in, p[0], sizeof p[0]) >= (int)sizeof p[0] || !is_scratch(p[0])))
            break;
        const int length = read_word(in, p[1], sizeof p[1]);
        if (length < 0 || length >= (int)sizeof p[1])
            break;
        const int target = !std::strcmp(p[1], USERDEF) || !std::strcmp(p[1], POSTFIX);
        if (!is_description(p[1]) && !(rename && target))
            break;
        steps[*count].from = rename ? p[0] : nullptr;
        steps[(*count)++].to = p[1];
    }
    // Nothing may follow the end.
    whole = whole && read_word(in, word, sizeof word) < 0;
    std::fclose(in);
    return whole;
}

// A journal that could not be carried out: the library files may be half
// renamed, so neither edits nor user equations' rows until it is.
void hold_unfinished_edit(const char *second)
{
    refuse_library_edits("An equation edit is unfinished!", second);
    hold_user_rows(1);
}

// Puts the scratch files of an edit in place through the journal: 1, or 0
// with a message and nothing changed. A step that fails after the journal
// is in place (not expected: files/ has just taken the scratch files) keeps
// the journal for the next start and refuses further edits until then.
int commit_edit(const JournalStep *steps, int count)
{
    if (!write_journal(steps, count)) {
        discard_scratch_files();
        show_message_f("Cannot write %s!", JOURNAL);
        return 0;
    }
    if (!carry_out(steps, count)) {
        hold_unfinished_edit("It is finished at the next start.");
        show_message(edit_refusal[0]);
        return 1;
    }
    sync_library_folder();
    if (library_file_step() || (std::remove(JOURNAL) != 0 && errno != ENOENT)) {
        // Every rename is done: the next start only removes the journal.
        refuse_library_edits("An equation edit is unfinished!",
                             "It is finished at the next start.");
        show_message(edit_refusal[0]);
    }
    return 1;
}

// Puts the new files in place under the edit lock, from old files read
// whole and found to be what the table was loaded from.
template <typename WriteScratch>
int edit_library(int last, const JournalStep *steps, int count, WriteScratch write_scratch)
{
    if (!take_edit_lock())
        return 0;
    LibrarySnapshot old;
    int done = read_library_snapshot(last, old);
    if (done && !write_scratch(old)) {
        discard_scratch_files();
        done = 0;
    }
    done = done && commit_edit(steps, count);
    if (done && keep_library_edit && !keep_library_edit())
        show_message("The edit could not be kept for the next visit!");
    release_edit_lock();
    return done;
}

}  // namespace

int (*keep_library_edit)() = nullptr;

int finish_interrupted_edit()
{
    int left = exists(JOURNAL);
    for (const char *path : SCRATCH_FILES)
        left |= exists(path);
    // An edit of another program under way is its own to finish.
    if (!left || !take_start_up_lock())
        return EDIT_NONE_LEFT;
    int result = EDIT_NONE_LEFT;
    if (exists(JOURNAL)) {
        char paths[JOURNAL_STEPS][2][DESCRIPTION_PATH_SIZE];
        JournalStep steps[JOURNAL_STEPS];
        int count = 0;
        if (!read_journal(paths, steps, &count)) {
            // Not an edit's journal: nothing of it is carried out.
            std::remove(JOURNAL);
            result = EDIT_UNDONE;
        } else if (carry_out(steps, count)) {
            sync_library_folder();
            std::remove(JOURNAL);
            result = EDIT_FINISHED;
        } else {
            hold_unfinished_edit("files/tempedit could not be carried out.");
            release_edit_lock();
            return EDIT_STUCK;
        }
    }
    for (const char *path : SCRATCH_FILES) {
        if (!exists(path))
            continue;
        std::remove(path);
        if (result == EDIT_NONE_LEFT)
            result = EDIT_UNDONE;
    }
    release_edit_lock();
    return result;
}

void refuse_library_edits(const char *first, const char *second)
{
    std::snprintf(edit_refusal[0], sizeof edit_refusal[0], "%s", first ? first : "");
    std::snprintf(edit_refusal[1], sizeof edit_refusal[1], "%s", second ? second : "");
}

const char *library_edit_refusal(int line)
{
    return edit_refusal[line == 0 ? 0 : 1];
}

void description_path(const char *name, char *path)
{
    std::snprintf(path, DESCRIPTION_PATH_SIZE, "files/%s.e", name);
}

int library_writable()
{
    start_library_file_steps();  // the first file operation of an add or a delete
    for (const char *path : {USERDEF, POSTFIX}) {
        if (!can_rewrite(path)) {
            show_message_f("Cannot write %s!", path);
            return 0;
        }
    }
    std::FILE *probe = open_scratch(TEMP);
    if (!probe) {
        show_message_f("Cannot write %s!", TEMP);
        return 0;
    }
    std::fclose(probe);
    library_file_step();
    std::remove(TEMP);
    return 1;
}

int library_in_step()
{
    LibrarySnapshot now;
    return read_library_snapshot(setup.last_equation, now);
}

int postfix_short_record()
{
    std::FILE *in = std::fopen(POSTFIX, "r");
    char word[WORD_SIZE];
    for (int k = FIXED_EQUATIONS; k <= setup.last_equation && k < MAX_EQUATIONS; k++) {
        for (int i = 0; i < equation_table[k].dimension; i++) {
            if (!in || read_word(in, word, sizeof word) < 0) {
                if (in)
                    std::fclose(in);
                return k;
            }
        }
    }
    if (in)
        std::fclose(in);
    return -1;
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
    for (const char *path : SCRATCH_FILES)
        std::remove(path);
}

// All three files of the record at index, or none of them. files/postfix
// keeps the lines of the records before the new one, so lines left beyond
// them by a damaged file never come before the new rows.
int write_new_equation(int index, const NewFormulas &formulas)
{
    const EquationRecord &record = equation_table[index];
    char description[DESCRIPTION_PATH_SIZE];
    description_path(record.name, description);
    const JournalStep steps[] = {
        {TEMP_POSTFIX, POSTFIX}, {TEMP, USERDEF}, {TEMP_DESCRIPTION, description}};
    return edit_library(index - 1, steps, 3, [&](const LibrarySnapshot &old) {
        const char *failed = nullptr;
        if (!write_description(record, formulas))
            failed = description;
        else if (!write_postfix_with(old, index, formulas))
            failed = POSTFIX;
        else if (!write_userdef_with(old, record))
            failed = USERDEF;
        if (failed)
            show_message_f("Cannot write %s!", failed);
        return !failed;
    });
}

// Both library files without the named record and its description file,
// or none of them changed.
int rewrite_library_without(const char *name)
{
    if (!library_writable())
        return 0;
    char description[DESCRIPTION_PATH_SIZE];
    description_path(name, description);
    const JournalStep steps[] = {{TEMP_POSTFIX, POSTFIX}, {TEMP, USERDEF}, {nullptr, description}};
    const int index = user_equation_index(name);
    return edit_library(setup.last_equation, steps, 3, [&](const LibrarySnapshot &old) {
        const char *failed = nullptr;
        if (!write_userdef_without(old, name))
            failed = TEMP;
        else if (!write_postfix_without(old, index))
            failed = TEMP_POSTFIX;
        if (failed)
            show_message_f("Cannot write %s!", failed);
        return !failed;
    });
}
