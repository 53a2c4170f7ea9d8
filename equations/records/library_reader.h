// Reading white-space-separated items from the program's text files: one
// word at a time, and the strict rules for the numbers among them. Plain
// stdio; knows nothing of the records that the items fill.
#pragma once

#include <cstdio>

// Skips white space, then reads one word into word (room for size bytes,
// NUL-terminated, cut to size - 1 characters). Returns the word's full
// length, which exceeds size - 1 when it did not fit, or -1 at end of file.
// A word of WORD_READ_LIMIT characters (or size, if larger) ends the read
// there, the rest left unread: the caller takes the file as damaged.
constexpr int WORD_READ_LIMIT = 4096;
int read_word(std::FILE *file, char *word, int size);

// A whole word as a decimal integer: optional sign, digits, nothing else,
// within the range of int. 1 and *value set, or 0 and *value untouched.
int parse_file_int(const char *word, int *value);
// A whole word as a finite decimal real: optional sign, digits with at most
// one point (at least one digit), optional exponent "e" or "E" with optional
// sign and digits. 1 and *value set, or 0 and *value untouched.
int parse_file_double(const char *word, double *value);
