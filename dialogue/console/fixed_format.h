// The "%f" text of a double (six decimals) written without the printf
// machinery where the value allows it: the same characters as snprintf for
// every double. Pure function, no screen.
#pragma once

// Room for the longest "%f" of a double (317 characters) and its end.
constexpr int FIXED_TEXT_SIZE = 320;

// Writes the "%f" text of value into out (FIXED_TEXT_SIZE chars at least);
// returns its length.
int format_fixed(char *out, double value);
