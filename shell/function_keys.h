// The function keys at "Make a choice: ", the same in every menu: F1 the
// help, the others the commands that live beside the menus' buttons. One
// table serves the menu loop and the F1 help.
#pragma once

struct FunctionKey {
    int scan;          // the scan code that follows the 0
    const char *name;  // "F1".."F8", as the help shows it
    const char *help;  // what the key does, as the F1 help lists it
    void (*run)(int menu);
};

// The keys in key order, and their number.
const FunctionKey *function_keys(int *count);
// The key of a scan code; nullptr for a code that is no function key here.
const FunctionKey *find_function_key(int scan);
