// The library record format of files/equation and files/userdef: the one
// reader and the one writer of an EquationRecord, used by the loader and the
// equation editor alike. Plain stdio on a file the caller opened.
//
// A record is white-space-separated items: name (1..10 letters and digits), kind
// (integer), dimension (1..9), parameter count n (0..12), n pairs of letter
// (1..2 characters, the first kept) and value, the description file name
// (1..11 characters), the constant count m (0..9) and m constants.
#pragma once

#include <cstdio>

#include "equations/records/equation_table.h"

enum RecordRead { RECORD_READ, RECORD_NONE, RECORD_DAMAGED };

// Reads the name into a fresh record: RECORD_NONE at the end of the file,
// RECORD_DAMAGED with *fault saying why when the name is too long or holds
// anything but letters and digits.
RecordRead read_record_name(std::FILE *file, EquationRecord &record, const char **fault);
// Reads the items after the name. RECORD_READ, or RECORD_DAMAGED with *fault
// saying what is wrong (the record then holds what was read before it).
RecordRead read_record_body(std::FILE *file, EquationRecord &record, const char **fault);
// Both, for a reader that does not stop between them.
RecordRead read_library_record(std::FILE *file, EquationRecord &record, const char **fault);

// How a written record lays out kind, dimension and parameter count: each
// on its own line (as an added record is appended), or the three on one
// line (as the records kept by a delete are written).
enum RecordLayout { ITEMS_ON_OWN_LINES, COUNTS_ON_ONE_LINE };

// Writes the record; the caller checks the stream for errors.
void write_library_record(std::FILE *file, const EquationRecord &record, RecordLayout layout);
