// The saved-screen format: one screen is a row of blank-separated tokens
// (the equation name, 17 integer settings, 16 real settings, the initial
// conditions, the parameter values, the rotated flag and, when rotated, the
// four rotation matrices), no line breaks, screens following each other in
// one file. One writer and one reader; no questions or messages here.
#pragma once

#include <cstdio>

// Writes the current settings as one screen; 1 when every token was written.
int write_saved_screen(std::FILE *file);

enum ScreenRead {
    SCREEN_READ,         // every value read and applied
    SCREEN_NO_EQUATION,  // no equation of that name: nothing applied
    SCREEN_REFUSED,      // a setting that sizes or indexes tables, or the step, unusable: nothing applied
    SCREEN_NO_POSTFIX,   // user equation switched to, its postfix rows not loaded
    SCREEN_ENDS,         // the file ends inside the screen
    SCREEN_DAMAGED,      // a word where a number belongs
};

struct ScreenOutcome {
    ScreenRead result = SCREEN_READ;
    // The equation was switched and the values read so far applied (values
    // after the fault keep theirs).
    int applied = 0;
    // SCREEN_REFUSED: which value and why, as "the dimension 12 is outside 1..9".
    char reason[80] = "";
};

// Reads the screen after its equation name (already read) from file and
// applies it: current_equation, the settings, the initial conditions, the
// equation's parameter values and the 3-D state. The 17 integers and the 16
// reals are read and checked before anything is applied, so that a refused
// screen, or one cut short among them, changes nothing.
ScreenOutcome read_saved_screen(std::FILE *file, const char *name);

// Room for the longest token read: an equation name or any number "%f"
// writes (about 320 characters for the largest double).
constexpr int SCREEN_WORD_SIZE = 400;
