// The user's own equations as one file, out and in: every user record as
// files/userdef keeps it with its formulas written back from their rows,
// and an import that adds each equation of such a file through the
// editor's own checks, whole or not at all.
#pragma once

#include <string>
#include <vector>

// The file's first line; a file that does not start so is not read.
extern const char *const TRANSFER_HEADER;
// Larger files are refused unread.
constexpr long TRANSFER_FILE_LIMIT = 1L << 20;

// What became of one equation of an export or an import.
struct TransferEntry {
    std::string name;                   // as the file names it ("" when unnamed)
    bool done = false;                  // written out, or added
    std::vector<std::string> messages;  // the messages that refused it
};

struct TransferReport {
    std::vector<TransferEntry> entries;  // in file order
    std::vector<std::string> failure;    // messages of a file refused whole
    int done() const;
    int refused() const;
};

// Writes every user equation as files/ holds it to path (a file that is not
// there yet): 1 when the file is written, with the equations that could not
// be written back in the report; 0 when nothing was written (no equations of
// the user's, the library cannot be read, or the file cannot be written),
// the reason in report.failure.
int export_equations(const char *path, TransferReport &report);

// Adds the equations of the file at path, each through the checks of
// Ad/DelEqn and its journal, in the order of the file; a refused one leaves
// everything as it was and the next is tried. 1 when the file was read (the
// report says what was added), 0 when it was refused whole.
int import_equations(const char *path, TransferReport &report);
