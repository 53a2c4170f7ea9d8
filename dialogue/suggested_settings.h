// A built-in's suggested settings applied: its description's Settings line
// read and every setting it names that fits the current equation put into
// SetupState as the dialogs put it, the views and the Set up panel redrawn.
#pragma once

#include <cstddef>

#include "dialogue/settings_line.h"

// Applies s; summary gets what was set ("window -25..25 by -30..30, ...").
void apply_suggested_settings(const SuggestedSettings &s, char *summary, size_t cap);
// The current equation's Settings line: 1 with *s filled, 0 when its
// description file cannot be read or has no Settings line.
int current_suggested_settings(SuggestedSettings *s);

// A x + B y + C z + D = 0 as a reader writes it: "z - 27 = 0".
void plane_equation_text(const double abcd[4], char *out, size_t cap);
