// Shared by the fuzz targets: a scratch directory for the files a reader
// takes by name, removed when the fuzzer ends, and the program's shipped
// files/ to read from. No libFuzzer types here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// This process's scratch directory (under TMPDIR), made on first use.
const std::string &scratch_dir();
// scratch_dir() + "/" + name.
std::string scratch_path(const std::string &name);

// Replaces the file's contents with size bytes of data; aborts when it cannot.
void write_file(const std::string &path, const uint8_t *data, size_t size);
std::string read_file(const std::string &path);

// The repository's files/ folder.
std::string shipped_files();

// Copies every plain file of from into the folder to (made if missing).
void copy_folder(const std::string &from, const std::string &to);
// Makes the scratch directory the working directory, with a copy of the
// shipped files/ in it, for readers and commands that open "files/...".
void work_in_copy_of_files();

// What the loaders promise of the EquationTable, whatever the files held:
// records 0..last_equation named by 1..10 letters and digits, each with a
// dimension of 1..9, at most 12 parameters and 9 constants; every record
// after them unnamed. Traps (a crash the fuzzer reports) when broken.
void check_equation_table();

// Output of the program's own lines (damaged records, driver faults) would
// flood the fuzzer's log: standard output goes to /dev/null.
void silence_stdout();

struct EquationRecord;
struct CompiledRows;

// Evaluates rows 0..count-1 of current_postfix of the current record (with
// setup.dimension set) at x with every evaluator: the PostfixCode
// interpreter, the compiled rows and, where the build has them, the native
// rows; traps unless every result is the same bit for bit (or a NaN in
// each, whatever its sign and payload). compiled must
// hold those rows, compiled for the current record.
void compare_evaluators(const CompiledRows &compiled, int count, const double *x);
