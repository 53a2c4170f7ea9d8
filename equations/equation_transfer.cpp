// Export and import of the user's equations. The file is text: the header
// line, then for each equation "begin equation", its library record as an
// add appends it to files/userdef (an item a line), one line "x%d'=FORMULA"
// per row, each formula written back from its row so that it compiles to
// that row again, and "end equation". The import checks each item with the
// dialogue's own checks and messages, compiles each formula, and adds the
// equation through the editor's journal, one equation one edit.
#include "equations/equation_transfer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dialogue/console/input.h"
#include "dialogue/console/number_parse.h"
#include "dialogue/console/prompt_line.h"
#include "equations/editor.h"
#include "equations/library_files.h"
#include "equations/library_snapshot.h"
#include "equations/records/equation_table.h"
#include "equations/records/library_reader.h"
#include "equations/records/library_record.h"
#include "expr/compiler.h"
#include "expr/current_rows.h"
#include "expr/infix_writer.h"
#include "graphics/kernel/regular_file.h"
#include "shell/records/setup_state.h"

const char *const TRANSFER_HEADER = "KALIVO equations 1";

namespace {

const char *const BEGIN = "begin equation";
const char *const END = "end equation";
constexpr int NAME_SHOWN = 24;  // of a name line, in the report

using Lines = std::vector<std::string>;

// The messages of the check under way, collected instead of shown.
Lines *collected = nullptr;

void collect(const char *text)
{
    collected->push_back(text);
}

// Runs check with its messages collected into into; an outer collection
// goes on afterwards.
template <typename Check>
int collecting(Lines &into, Check check)
{
    Lines *const outer = collected;
    collected = &into;
    divert_messages(collect);
    const int result = check();
    collected = outer;
    divert_messages(outer ? collect : nullptr);
    return result;
}

// ---- export ------------------------------------------------------------------

// The formulas of record, from its rows at first in rows, as "x%d'=" lines
// into text: 1, or 0 after a message when a row is missing or cannot be
// written back as a formula that compiles to it.
int formulas_back(const EquationRecord &record, const Lines &rows, size_t first, std::string &text)
{
    build_symbol_table_for(record);
    for (int i = 0; i < record.dimension; i++) {
        if (first + i >= rows.size()) {
            show_message_f("files/postfix has no rows for %s!", record.name);
            return 0;
        }
        const std::string &row = rows[first + i];
        char formula[POSTFIX_LENGTH + 1], again[POSTFIX_LENGTH + 1];
        if (!write_short_infix(row.c_str(), formula, sizeof formula, POSTFIX_LENGTH) ||
            !compile_expression(formula, again) || row != again) {
            show_message_f("x%d' of %s cannot be written as a formula.", i + 1, record.name);
            return 0;
        }
        text += "x" + std::to_string(i + 1) + "'=" + formula + "\n";
    }
    return 1;
}

// The equations of the snapshot that can be written out, in file order.
void write_equations(std::FILE *out, const LibrarySnapshot &library, TransferReport &report)
{
    size_t first = 0;
    for (const EquationRecord &record : library.records) {
        TransferEntry entry;
        entry.name = record.name;
        std::string formulas;
        entry.done = collecting(entry.messages, [&] {
            return formulas_back(record, library.postfix, first, formulas);
        });
        first += record.dimension;
        if (entry.done) {
            std::fprintf(out, "%s\n", BEGIN);
            write_library_record(out, record, ITEMS_ON_OWN_LINES);
            std::fprintf(out, "%s%s\n", formulas.c_str(), END);
        }
        report.entries.push_back(entry);
    }
}

int export_library(const char *path, TransferReport &report)
{
    if (setup.last_equation < FIXED_EQUATIONS) {
        show_message("There are no equations of your own to export.");
        return 0;
    }
    if (!library_editable() || !take_edit_lock())
        return 0;
    LibrarySnapshot library;
    int written = read_library_snapshot(setup.last_equation, library);
    std::FILE *out = written ? std::fopen(path, "w") : nullptr;
    if (out) {
        std::fprintf(out, "%s\n", TRANSFER_HEADER);
        write_equations(out, library, report);
        written = std::fflush(out) == 0 && !std::ferror(out);
        written = std::fclose(out) == 0 && written;
        if (!written || report.done() == 0)
            std::remove(path);
        if (!written)
            show_message_f("Cannot write %s!", path);
    } else if (written) {
        show_message_f("Cannot write %s!", path);
        written = 0;
    }
    release_edit_lock();
    return written && report.done() > 0;
}

// ---- reading the file --------------------------------------------------------

// The file's lines, line ends (and a carriage return before them) removed:
// 1, or 0 after a message when it cannot be read or is too large.
int read_lines(const char *path, Lines &lines)
{
    std::FILE *in = open_regular_file(path);
    if (!in) {
        show_message_f("Cannot read %s: %s.", path, open_error_text(errno));
        return 0;
    }
    std::string bytes;
    char chunk[1 << 14];
    size_t got = 0;
    while ((long)bytes.size() <= TRANSFER_FILE_LIMIT &&
           (got = std::fread(chunk, 1, sizeof chunk, in)))
        bytes.append(chunk, got);
    const int failed = std::ferror(in);
    std::fclose(in);
    if (failed) {
        show_message_f("Cannot read %s!", path);
        return 0;
    }
    if ((long)bytes.size() > TRANSFER_FILE_LIMIT) {
        show_message_f("%s is larger than 1 MiB: it was not read.", path);
        return 0;
    }
    if (bytes.find('\0') != std::string::npos) {
        show_message_f("%s holds a NUL byte: it is not a text file.", path);
        return 0;
    }
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return 1;
}

// ---- one equation of the file ------------------------------------------------

// The lines of one equation, from the one after "begin equation" up to
// (not including) end, which is "end equation" when closed.
struct Block {
    const Lines &lines;
    size_t at, end;
    bool closed;
    std::string item = "the name";  // what is being read, for the refusal
    size_t line = at + 1;           // its line number

    // The next line, for item; nullptr after a message when there is none.
    const std::string *next(const char *what)
    {
        item = what;
        line = at + 1;
        if (at < end)
            return &lines[at++];
        if (closed)
            show_message_f("\"%s\" comes before %s.", END, what);
        else
            show_message_f("The file ends before %s.", what);
        return nullptr;
    }

    // The next line as a whole decimal number in lo..hi, the range checked
    // as the dialogue checks a typed one.
    int next_int(const char *what, int lo, int hi, int *value)
    {
        const std::string *line = next(what);
        int n = 0;
        if (line && !parse_file_int(line->c_str(), &n)) {
            show_message_f("\"%.40s\" is not a whole number.", line->c_str());
            return 0;
        }
        return line && take_int_answer(line->c_str(), value, lo, hi);
    }

    int next_double(const char *what, double lo, double hi, double *value)
    {
        const std::string *line = next(what);
        // A number both as the files write one and as the dialogue reads
        // it: the dialogue takes the longest number in front (1 of 1e5).
        double v = 0, typed = 0;
        if (line &&
            (!parse_file_double(line->c_str(), &v) ||
             parse_typed_double(line->c_str(), -1e300, 1e300, &typed) != NUMBER_OK || typed != v)) {
            show_message_f("\"%.40s\" is not a number.", line->c_str());
            return 0;
        }
        return line && take_double_answer(line->c_str(), value, lo, hi);
    }
};

// The record of the block, checked item by item as the dialogue checks
// the answers: 1, or 0 after the messages.
int read_record(Block &b, EquationRecord &record)
{
    const std::string *name = b.next("the name");
    if (setup.last_equation >= MAX_EQUATIONS - 1) {
        show_message("No space left for new equations!");
        show_message("Delete an old one to make space.");
        return 0;
    }
    if (!name || !accept_new_equation_name(name->c_str()))
        return 0;
    std::strcpy(record.name, name->c_str());
    int n = 0;
    if (!b.next_int("the kind", KIND_MAP, KIND_FLOW, &record.kind) ||
        !b.next_int("the dimension", 1, MAX_DIMENSION, &record.dimension) ||
        !b.next_int("the number of parameters", 0, MAX_PARAMETERS, &n))
        return 0;
    for (int i = 1; i <= n; i++) {
        ParameterSlot &slot = record.parameters[i - 1];
        const std::string *letter = b.next("a parameter's name");
        if (!letter || !(slot.letter = (char)accept_parameter_letter(letter->c_str(), record, i)) ||
            !b.next_double("a parameter's value", -100000.0, 100000.0, &slot.value))
            return 0;
    }
    record.parameters[n].letter = 0;
    // The description file is NAME.e, as an add names it.
    const std::string *text_file = b.next("the text file name");
    if (!text_file)
        return 0;
    if (text_file->empty() || text_file->size() >= sizeof record.text_file ||
        text_file->find_first_of(" \t") != std::string::npos) {
        show_message("The text file name is not a word of 1 to 11 characters.");
        return 0;
    }
    std::strcpy(record.text_file, record.name);  // 8 characters at most
    std::strcat(record.text_file, ".e");
    if (!b.next_int("the number of constants", 0, MAX_CONSTANTS, &record.constant_count))
        return 0;
    for (int k = 0; k < record.constant_count; k++)
        if (!b.next_double("a constant", -1000000.0, 1000000.0, &record.constants[k]))
            return 0;
    return 1;
}

// The block's formulas compiled into rows, and the typed text of each into
// typed: 1, or 0 after the messages.
int read_formulas(Block &b, const EquationRecord &record, NewFormulas &rows, Lines &typed)
{
    build_symbol_table_for(record);
    for (int i = 1; i <= record.dimension; i++) {
        char lead[16], item[32];
        std::snprintf(lead, sizeof lead, "x%d'=", i);
        std::snprintf(item, sizeof item, "the formula %s", lead);
        const std::string *line = b.next(item);
        if (!line)
            return 0;
        if (line->compare(0, std::strlen(lead), lead) != 0) {
            show_message_f("The line does not start with %s.", lead);
            return 0;
        }
        const std::string formula = line->substr(std::strlen(lead));
        if (formula.size() > (size_t)POSTFIX_LENGTH) {
            show_message_f("The formula is longer than %d characters.", POSTFIX_LENGTH);
            return 0;
        }
        if (!compile_expression(formula.c_str(), rows.postfix[i - 1]))
            return 0;
        typed.push_back(formula);
    }
    if (b.at < b.end) {
        b.item = "the end of the equation";
        b.line = b.at + 1;
        show_message_f("\"%s\" was expected.", END);
        return 0;
    }
    return b.closed || b.next("the end of the equation");
}

// The checked record joins the table and its files are written under the
// journal, or the table is as it was: 1 when added, else 0 after messages.
int add_record(const EquationRecord &record, NewFormulas &rows, const Lines &typed)
{
    const int index = ++setup.last_equation;
    equation_table[index] = record;
    for (int i = 0; i < record.dimension; i++)
        formula_display_line(typed[i].c_str(), rows.display[i], DISPLAY_LINE, i + 1);
    start_library_file_steps();  // each equation is an edit of its own
    if (write_new_equation(index, rows)) {
        forget_compiled_rows();
        return 1;
    }
    equation_table[index] = EquationRecord();
    setup.last_equation--;
    return 0;
}

// One equation of the file, whole or not at all, into entry.
void import_block(Block &b, TransferEntry &entry)
{
    static NewFormulas rows;  // large
    entry.name = b.at < b.end ? b.lines[b.at].substr(0, NAME_SHOWN) : "";
    entry.done = collecting(entry.messages, [&] {
        EquationRecord record;
        Lines typed;
        const int checked = read_record(b, record) && read_formulas(b, record, rows, typed);
        if (checked && add_record(record, rows, typed))
            return 1;
        if (checked) {
            show_message_f("%s was not added.", entry.name.c_str());
            return 0;
        }
        show_message_f("%s was not added (line %zu: %s).",
                       entry.name.empty() ? "The equation" : entry.name.c_str(), b.line,
                       b.item.c_str());
        return 0;
    });
}

// The first line that is not blank from i, or lines.size().
size_t skip_blank(const Lines &lines, size_t i)
{
    while (i < lines.size() && lines[i].find_first_not_of(" \t") == std::string::npos)
        i++;
    return i;
}

// The equations from line 1 on, each into the report; a line outside an
// equation is refused with the lines up to the next "begin equation".
void import_lines(const Lines &lines, TransferReport &report)
{
    for (size_t i = skip_blank(lines, 1); i < lines.size(); i = skip_blank(lines, i)) {
        TransferEntry entry;
        if (lines[i] != BEGIN) {
            entry.messages.push_back("Line " + std::to_string(i + 1) + ": \"" + BEGIN +
                                     "\" was expected; the lines up to the next are left out.");
            while (i < lines.size() && lines[i] != BEGIN)
                i++;
            report.entries.push_back(entry);
            continue;
        }
        size_t end = i + 1;
        while (end < lines.size() && lines[end] != END && lines[end] != BEGIN)
            end++;
        const bool closed = end < lines.size() && lines[end] == END;
        Block block{lines, i + 1, end, closed};
        import_block(block, entry);
        report.entries.push_back(entry);
        i = closed ? end + 1 : end;
    }
}

int import_file(const char *path, TransferReport &report)
{
    Lines lines;
    if (!read_lines(path, lines))
        return 0;
    if (lines.empty() || lines[0] != TRANSFER_HEADER) {
        show_message_f("%s is not a file of exported equations:", path);
        show_message_f("its first line is not \"%s\".", TRANSFER_HEADER);
        return 0;
    }
    if (!library_writable() || !library_editable()) {
        show_message("No equation was added.");
        return 0;
    }
    import_lines(lines, report);
    if (report.entries.empty()) {
        show_message("The file holds no equations.");
        return 0;
    }
    return 1;
}

}  // namespace

int TransferReport::done() const
{
    int n = 0;
    for (const TransferEntry &entry : entries)
        n += entry.done;
    return n;
}

int TransferReport::refused() const
{
    return (int)entries.size() - done();
}

int export_equations(const char *path, TransferReport &report)
{
    report = TransferReport();
    return collecting(report.failure, [&] { return export_library(path, report); });
}

int import_equations(const char *path, TransferReport &report)
{
    report = TransferReport();
    return collecting(report.failure, [&] { return import_file(path, report); });
}
