// The EquationTable and its files: the library loader, the current
// equation's postfix rows and description text, lookups by name. Reads
// SetupState; draws nothing (messages go through the prompt line).
#include "equations/equation_table.h"

#include <cstdio>
#include <cstring>

#include "dialogue/prompt_line.h"
#include "equations/library_reader.h"
#include "expr/current_rows.h"
#include "shell/setup_state.h"

EquationRecord equation_table[MAX_EQUATIONS];
char current_postfix[9][POSTFIX_LENGTH + 1];
char equation_text[TEXT_LINES][TEXT_LINE_LENGTH + 1];

namespace {

constexpr int NAME_LENGTH = sizeof(EquationRecord::name) - 1;
constexpr int TEXT_FILE_LENGTH = sizeof(EquationRecord::text_file) - 1;
// Room for any word the loader compares: longer ones only need their length.
constexpr int WORD_SIZE = 64;

enum RecordRead { RECORD_READ, RECORD_NONE, RECORD_DAMAGED };

// One record's items, read in file order. Each reader returns nullptr when
// the item was good, else what is wrong with it.
struct RecordReader {
    std::FILE *file;
    char word[WORD_SIZE];

    const char *next_word(int max_length, const char *too_long)
    {
        int length = read_word(file, word, WORD_SIZE);
        if (length < 0)
            return "the file ends inside the record";
        if (length > max_length)
            return too_long;
        return nullptr;
    }

    const char *next_int(int lo, int hi, int *value, const char *bad)
    {
        if (const char *fault = next_word(WORD_SIZE - 1, bad))
            return fault;
        int n = 0;
        if (!parse_file_int(word, &n) || n < lo || n > hi)
            return bad;
        *value = n;
        return nullptr;
    }

    const char *next_double(double *value, const char *bad)
    {
        if (const char *fault = next_word(WORD_SIZE - 1, bad))
            return fault;
        return parse_file_double(word, value) ? nullptr : bad;
    }
};

// Everything after the name. The record holds only what was read; slot n
// keeps letter 0 as the end mark because the record starts zero-filled.
const char *read_record_body(RecordReader &in, EquationRecord &record)
{
    const char *fault = nullptr;
    int count = 0;
    if ((fault = in.next_int(-32768, 32767, &record.kind, "the kind is not an integer")))
        return fault;
    if ((fault = in.next_int(1, MAX_DIMENSION, &record.dimension, "the dimension is outside 1..9")))
        return fault;
    if ((fault = in.next_int(0, MAX_PARAMETERS, &count, "the parameter count is outside 0..12")))
        return fault;
    for (int k = 0; k < count; k++) {
        if ((fault = in.next_word(2, "a parameter letter is longer than 2 characters")))
            return fault;
        record.parameters[k].letter = in.word[0];
        if ((fault = in.next_double(&record.parameters[k].value, "a parameter value is not a number")))
            return fault;
    }
    if ((fault = in.next_word(TEXT_FILE_LENGTH, "the text file name is longer than 11 characters")))
        return fault;
    std::strcpy(record.text_file, in.word);
    if ((fault = in.next_int(0, MAX_CONSTANTS, &record.constant_count, "the constant count is outside 0..9")))
        return fault;
    for (int k = 0; k < record.constant_count; k++)
        if ((fault = in.next_double(&record.constants[k], "a constant is not a number")))
            return fault;
    return nullptr;
}

RecordRead read_record(RecordReader &in, EquationRecord &record, const char **fault)
{
    record = EquationRecord();
    int length = read_word(in.file, in.word, WORD_SIZE);
    if (length < 0)
        return RECORD_NONE;
    if (length > NAME_LENGTH) {
        *fault = "the name is longer than 10 characters";
        return RECORD_DAMAGED;
    }
    if (setup.last_equation >= MAX_EQUATIONS - 1) {
        *fault = "the table already holds 100 records";
        return RECORD_DAMAGED;
    }
    std::strcpy(record.name, in.word);
    *fault = read_record_body(in, record);
    return *fault ? RECORD_DAMAGED : RECORD_READ;
}

} // namespace

int load_library_file(const char *path)
{
    std::FILE *file = std::fopen(path, "r");
    if (!file)
        return 0;
    RecordReader in{file, {}};
    EquationRecord record;
    const char *fault = nullptr;
    for (int number = 1;; number++) {
        RecordRead got = read_record(in, record, &fault);
        if (got == RECORD_NONE)
            break;
        if (got == RECORD_DAMAGED) {
            // The records before stay; this one and the rest are not loaded.
            std::printf("%s, record %d: %s; the rest of the file is not loaded\n",
                        path, number, fault);
            std::fflush(stdout);
            break;
        }
        equation_table[++setup.last_equation] = record;
    }
    std::fclose(file);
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

int load_current_postfix()
{
    // Rows exist for 9 coordinates only; a dimension read back unchecked
    // from elsewhere must not index past them.
    if (setup.dimension < 1 || setup.dimension > MAX_DIMENSION) {
        note_postfix_rows(0);
        return 0;
    }
    std::FILE *file = std::fopen("files/postfix", "r");
    if (!file) {
        note_postfix_rows(0);
        return 0;
    }
    char word[POSTFIX_LENGTH + 1];
    for (int k = FIXED_EQUATIONS; k < setup.current_equation && k < MAX_EQUATIONS; k++)
        for (int i = 0; i < equation_table[k].dimension; i++)
            read_word(file, word, sizeof word);
    // Rows are replaced only when every word read fits; rows past the end
    // of the file keep their old text.
    char rows[MAX_DIMENSION][POSTFIX_LENGTH + 1];
    int rows_read = 0;
    int fits = 1;
    for (; rows_read < setup.dimension; rows_read++) {
        int length = read_word(file, rows[rows_read], sizeof rows[rows_read]);
        if (length < 0)
            break;
        if (length > POSTFIX_LENGTH)
            fits = 0;
    }
    std::fclose(file);
    // The evaluator is told whether the rows are now wholly this equation's.
    if (!fits) {
        note_postfix_rows(0);
        return 0;
    }
    for (int i = 0; i < rows_read; i++)
        std::strcpy(current_postfix[i], rows[i]);
    note_postfix_rows(rows_read == setup.dimension);
    return 1;
}

int load_equation_text()
{
    const EquationRecord &record = equation_table[setup.current_equation];
    char path[sizeof "files/" + sizeof record.text_file];
    std::snprintf(path, sizeof path, "files/%s", record.text_file);
    std::FILE *file = std::fopen(path, "r");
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
