// The equation library shared with other running copies of the program that
// keep the same files/ (the browser build's tabs): the seam the platform's
// entry point fills, and the shell's calls around Ad/DelEqn and the
// Equation list. Without a seam nothing is shared and every call is a no-op.
#pragma once

// What a seam call answers.
enum ShareAnswer {
    SHARE_DONE = 0,     // taken, kept or refreshed (or nothing to do)
    SHARE_BUSY = 1,     // another copy is editing the library
    SHARE_FAILED = 2,   // the kept files cannot be read or written
    SHARE_CHANGED = 3,  // refresh: files/ was changed elsewhere and is now in place
};

struct LibraryShare {
    // Holds files/ for this copy's edit and puts its latest kept state in place.
    ShareAnswer (*take)() = nullptr;
    // Lets files/ go again (after take answered SHARE_DONE).
    void (*give_back)() = nullptr;
    // Puts in place what other copies have changed since this one last looked.
    ShareAnswer (*refresh)() = nullptr;
};
extern LibraryShare library_share;

// Before Ad/DelEqn: 1 with files/ held and its user records read again
// (the default equation back, said, when the current one is gone), or 0
// after saying why the edit cannot start.
int take_shared_library();
void give_back_shared_library();

// Before the Equation list: the user records read again when files/ was
// changed elsewhere; the default equation back, said, when the current one
// is gone.
void refresh_shared_library();
