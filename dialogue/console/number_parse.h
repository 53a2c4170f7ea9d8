// The rules for numbers typed at the prompt line: which strings are numbers
// and what they are worth. Pure functions, no screen.
#pragma once

enum NumberParse { NUMBER_OK, NUMBER_INVALID, NUMBER_OUT_OF_RANGE };

// "-" or a digit first, digits after. Too many digits for an int count as
// out of range. *value is written only on NUMBER_OK.
NumberParse parse_typed_int(const char *text, int lo, int hi, int *value);
// "-", "." or a digit first, digits or "." after; the longest valid prefix
// is the value (1.2.3 is 1.2). *value is written only on NUMBER_OK.
NumberParse parse_typed_double(const char *text, double lo, double hi, double *value);
