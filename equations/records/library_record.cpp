// Reading and writing one library record. No table, no screen: callers
// decide where a record goes and what a damaged one means.
#include "equations/records/library_record.h"

#include <cstring>

#include "equations/records/library_reader.h"
#include "shell/records/setup_state.h"

namespace {

constexpr int NAME_LENGTH = sizeof(EquationRecord::name) - 1;
constexpr int TEXT_FILE_LENGTH = sizeof(EquationRecord::text_file) - 1;
// Room for any word the reader compares: longer ones only need their length.
constexpr int WORD_SIZE = 64;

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

// The record holds only what was read; slot n keeps letter 0 as the end
// mark because the record starts zero-filled.
const char *read_items(RecordReader &in, EquationRecord &record)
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
        if ((fault =
                 in.next_double(&record.parameters[k].value, "a parameter value is not a number")))
            return fault;
    }
    if ((fault = in.next_word(TEXT_FILE_LENGTH, "the text file name is longer than 11 characters")))
        return fault;
    std::strcpy(record.text_file, in.word);
    if ((fault = in.next_int(0, MAX_CONSTANTS, &record.constant_count,
                             "the constant count is outside 0..9")))
        return fault;
    for (int k = 0; k < record.constant_count; k++)
        if ((fault = in.next_double(&record.constants[k], "a constant is not a number")))
            return fault;
    return nullptr;
}

}  // namespace

RecordRead read_record_name(std::FILE *file, EquationRecord &record, const char **fault)
{
    record = EquationRecord();
    char word[WORD_SIZE];
    int length = read_word(file, word, WORD_SIZE);
    if (length < 0)
        return RECORD_NONE;
    if (length > NAME_LENGTH) {
        *fault = "the name is longer than 10 characters";
        return RECORD_DAMAGED;
    }
    // A NUL would end the name early, and an empty name ends the table for
    // the dialogs; other symbols could never be typed back at a prompt.
    for (int i = 0; i < length; i++) {
        const char c = word[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            *fault = "the name holds a character other than a letter or digit";
            return RECORD_DAMAGED;
        }
    }
    std::strcpy(record.name, word);
    return RECORD_READ;
}

RecordRead read_record_body(std::FILE *file, EquationRecord &record, const char **fault)
{
    RecordReader in{file, {}};
    *fault = read_items(in, record);
    return *fault ? RECORD_DAMAGED : RECORD_READ;
}

RecordRead read_library_record(std::FILE *file, EquationRecord &record, const char **fault)
{
    RecordRead got = read_record_name(file, record, fault);
    return got == RECORD_READ ? read_record_body(file, record, fault) : got;
}

void write_library_record(std::FILE *file, const EquationRecord &record, RecordLayout layout)
{
    const int n = parameter_count(record);
    std::fprintf(file, "%s\n", record.name);
    if (layout == COUNTS_ON_ONE_LINE)
        std::fprintf(file, "%d %d %d\n", record.kind, record.dimension, n);
    else
        std::fprintf(file, "%d\n%d\n%d\n", record.kind, record.dimension, n);
    for (int k = 0; k < n; k++)
        std::fprintf(file, "%c\n%f\n", record.parameters[k].letter, record.parameters[k].value);
    std::fprintf(file, "%s\n%d\n", record.text_file, record.constant_count);
    for (int k = 0; k < record.constant_count; k++)
        std::fprintf(file, "%f\n", record.constants[k]);
}
