// Validated input: integer and real readers with range checks and retries,
// the yes/no rule, the fixed confirmations and the listing-file dialog.
#pragma once

int ask_int(const char *prompt, int *value, int lo, int hi);
int ask_double(const char *prompt, double *value, double lo, double hi);
// The checks ask_int and ask_double make of an answer, with their
// messages: 1 with *value set when it is taken, else 0 after the message.
int take_int_answer(const char *answer, int *value, int lo, int hi);
int take_double_answer(const char *answer, double *value, double lo, double hi);
// The yes/no rule: one key, yes exactly for "y" or "Y".
int ask_yes_no(const char *question);
int confirm_quit();
int confirm_print_epson();
int confirm_print_laserjet();
// Asks a file name and opens setup.listing_file for writing; 1 when open.
int open_listing_file();
