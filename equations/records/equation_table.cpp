// The EquationTable and its files: the library loader, the current
// equation's description text, lookups by name. Reads
// SetupState; draws nothing (messages go through the prompt line).
#include "equations/records/equation_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dialogue/console/prompt_line.h"
#include "equations/records/library_reader.h"
#include "equations/records/library_record.h"
#include "graphics/kernel/regular_file.h"
#include "shell/records/setup_state.h"

EquationRecord equation_table[MAX_EQUATIONS];
char current_postfix[9][POSTFIX_LENGTH + 1];
char equation_text[TEXT_LINES][TEXT_LINE_LENGTH + 1];

// One line for a library file that exists but cannot be read (a folder, no
// permission): without it the equations would just be absent.
static void report_unreadable(const char *path, int error)
{
    std::printf("%s: cannot be read: %s\n", path, open_error_text(error));
    std::fflush(stdout);
}

static int load_stop = 0;  // how the last load ended, as last_load_stop says

int last_load_stop()
{
    return load_stop;
}

int load_library_file(const char *path)
{
    load_stop = 0;
    std::FILE *file = open_regular_file(path);
    if (!file) {
        load_stop = errno == ENOENT ? 0 : -1;
        // A missing file is an empty library and needs no word.
        if (errno != ENOENT)
            report_unreadable(path, errno);
        return 0;
    }
    EquationRecord record;
    const char *fault = nullptr;
    for (int number = 1;; number++) {
        RecordRead got = read_record_name(file, record, &fault);
        if (got == RECORD_READ && setup.last_equation >= MAX_EQUATIONS - 1) {
            fault = "the table already holds 100 records";
            got = RECORD_DAMAGED;
        }
        if (got == RECORD_READ)
            got = read_record_body(file, record, &fault);
        if (got == RECORD_NONE)
            break;
        if (got == RECORD_DAMAGED) {
            // The records before stay; this one and the rest are not loaded.
            std::printf("%s, record %d: %s; the rest of the file is not loaded\n", path, number,
                        fault);
            load_stop = number;
            std::fflush(stdout);
            break;
        }
        equation_table[++setup.last_equation] = record;
    }
    const int failed = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (failed) {
        report_unreadable(path, failed);
        load_stop = -1;
        return 0;
    }
    return 1;
}

double parameter_value(int k)
{
    return equation_table[setup.current_equation].parameters[k].value;
}

int parameter_count(const EquationRecord &record)
{
    int n = 0;
    while (n < MAX_PARAMETERS && record.parameters[n].letter != 0)
        n++;
    return n;
}

int load_equation_text()
{
    const EquationRecord &record = equation_table[setup.current_equation];
    // The name comes from a library file: a folder in it would show a file
    // from anywhere.
    if (std::strchr(record.text_file, '/')) {
        std::memset(equation_text, 0, sizeof equation_text);
        show_message_f("Text file %s is not in files/!", record.text_file);
        return 0;
    }
    char path[sizeof "files/" + sizeof record.text_file];
    std::snprintf(path, sizeof path, "files/%s", record.text_file);
    std::FILE *file = open_regular_file(path);
    if (!file) {
        std::memset(equation_text, 0, sizeof equation_text);
        show_message_f("Text file %s not found!", record.text_file);
        return 0;
    }
    // Each entry takes at most 65 characters up to and including a line
    // end, so a longer line continues in the next entry.
    for (auto &line : equation_text) {
        if (!std::fgets(line, sizeof line, file)) {
            line[0] = '\0';
            continue;
        }
        size_t n = std::strlen(line);
        if (n > 0 && line[n - 1] == '\n')
            line[n - 1] = '\0';
    }
    std::fclose(file);
    return 1;
}

int is_fixed_equation(const char *name)
{
    for (int k = 0; k < FIXED_EQUATIONS && k <= setup.last_equation; k++)
        if (std::strcmp(equation_table[k].name, name) == 0)
            return 1;
    return 0;
}

int is_user_equation(const char *name)
{
    for (int k = FIXED_EQUATIONS; k <= setup.last_equation && k < MAX_EQUATIONS; k++)
        if (std::strcmp(equation_table[k].name, name) == 0)
            return 1;
    return 0;
}

void reset_equation_table()
{
    for (EquationRecord &record : equation_table)
        record = EquationRecord();
    std::memset(current_postfix, 0, sizeof current_postfix);
    std::memset(equation_text, 0, sizeof equation_text);
    setup.last_equation = -1;
}
