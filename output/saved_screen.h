// The saved-screen format: one screen is a row of blank-separated tokens
// (the equation name, 17 integer settings, 16 real settings, the initial
// conditions, the parameter values, the rotated flag and, when rotated, the
// four rotation matrices), no line breaks, screens following each other in
// one file. One writer and one reader; no questions or messages here.
#pragma once

#include <cstdio>

// Writes the current settings as one screen; 1 when every token was written.
// Reals are written "%f" where six decimals give them back, else in full.
int write_saved_screen(std::FILE *file);

enum ScreenRead {
    SCREEN_READ,         // every value read and applied
    SCREEN_NO_EQUATION,  // no equation of that name
    SCREEN_REFUSED,      // a value unusable, or not as many parameters as the equation has
    SCREEN_NO_POSTFIX,   // a user equation whose rows cannot all be read from files/postfix
    SCREEN_ENDS,         // the file ends inside the screen
    SCREEN_DAMAGED,      // a word where a number belongs
};

struct ScreenOutcome {
    ScreenRead result = SCREEN_READ;
    // SCREEN_REFUSED: which value and why, as "the dimension 12 is outside 1..9".
    char reason[80] = "";
};

// Reads the screen after its equation name (already read) from file and,
// when every token of it is there and fits, applies it: current_equation,
// the settings, the initial conditions, the equation's parameter values, the
// 3-D state and a user equation's rows. Any other outcome changes nothing.
// A screen read whole ends at its last token; one that does not fit may
// have been read past.
ScreenOutcome read_saved_screen(std::FILE *file, const char *name);

// Room for the longest token read: an equation name or any number "%f"
// writes (about 320 characters for the largest double).
constexpr int SCREEN_WORD_SIZE = 400;
