// The page's two requests at "Make a choice: ": export of the user's
// equations as one file, and import of such a file that the page put in
// the working folder. The program has no key for them; the browser page
// sends them as it sends keys.
#pragma once

// Where the page puts the file to import before it asks (ORDER IMPORT
// FILE, page.js); removed once read.
extern const char *const IMPORT_FILE;

// Set by the browser build: each request's outcome, told to the page as
// lines of text; file is the name of the file written, or "".
extern void (*tell_transfer)(const char *text, const char *file);

void export_equations_command();
void import_equations_command();
