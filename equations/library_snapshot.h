// What an equation edit starts from: the edit lock on files/, and
// files/userdef and files/postfix read whole and held against the records
// in memory, so that no edit writes from a short read or a stale copy.
// Also the count of an edit's file operations and the tests' seams on it.
#pragma once

#include <string>
#include <vector>

#include "equations/records/equation_table.h"

// The user library as files/ holds it at the start of an edit.
struct LibrarySnapshot {
    std::string userdef;                  // the bytes of files/userdef
    std::vector<EquationRecord> records;  // its records, in file order
    std::vector<std::string> postfix;     // the words (rows) of files/postfix
};

// The next file operation of an edit is number 1.
void start_library_file_steps();
// Counts one file operation of an edit and hands it to the seams below; the
// errno value the operation is to fail with (from a test), or 0.
int library_file_step();

// The exclusive advisory lock of files/lock, held from the reading of the
// old files to the end of the journal: 1, or 0 with a message when another
// program holds it or it cannot be made.
int take_edit_lock();
void release_edit_lock();
// The same lock for start-up's finishing of a stopped edit, quietly: 0 when
// another program holds it (its edit is under way), else 1 (held when
// files/lock exists: an edit makes it before anything else).
int take_start_up_lock();

// Both files read whole, every open, read and close checked, and checked
// against user records FIXED_EQUATIONS..last of the table: 1, or 0 with one
// message naming the file that cannot be read or has changed since the
// program loaded it. A file that does not exist is empty.
int read_library_snapshot(int last, LibrarySnapshot &snapshot);

// The renames in files/ on the disk (an fsync of the folder).
void sync_library_folder();

// Test seams, called at every counted file operation (numbered from 1 in
// each edit). before_library_file_step lets a test stop the program there
// (a kill); library_file_fault returns an errno value to make that
// operation fail with, or 0.
extern void (*before_library_file_step)(int step);
extern int (*library_file_fault)(int step);
