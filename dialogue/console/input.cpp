// Validated input on the prompt line: integer and real readers that ask
// again until the answer is valid or empty, the yes/no rule, the fixed
// confirmations and the listing-file dialog.
#include "dialogue/console/input.h"

#include <cstdio>

#include "dialogue/console/line_editor.h"
#include "dialogue/console/number_parse.h"
#include "dialogue/console/prompt_line.h"
#include "shell/records/setup_state.h"

// Shows why a typed number was refused; 1 when it was taken.
static int taken(NumberParse result, const char *range_message)
{
    if (result == NUMBER_OK)
        return 1;
    show_message(result == NUMBER_INVALID ? "Invalid input -- try again!" : range_message);
    return 0;
}

int take_int_answer(const char *answer, int *value, int lo, int hi)
{
    char range[64];
    std::snprintf(range, sizeof range, "Out of range (%d, %d)!", lo, hi);
    return taken(parse_typed_int(answer, lo, hi, value), range);
}

int take_double_answer(const char *answer, double *value, double lo, double hi)
{
    char range[160];
    std::snprintf(range, sizeof range, "Out of range (%.0lf, %.0lf)!", lo, hi);
    return taken(parse_typed_double(answer, lo, hi, value), range);
}

int ask_int(const char *prompt, int *value, int lo, int hi)
{
    char answer[MAX_ANSWER + 1];
    for (;;) {
        if (!read_prompt(prompt, answer, 80))
            return 0;
        if (take_int_answer(answer, value, lo, hi))
            return 1;
    }
}

int ask_double(const char *prompt, double *value, double lo, double hi)
{
    char answer[MAX_ANSWER + 1];
    for (;;) {
        if (!read_prompt(prompt, answer, 80))
            return 0;
        if (setup.allow_none_answer && answer[0] == 'n') {
            setup.allow_none_answer = 0;
            return 1;
        }
        if (take_double_answer(answer, value, lo, hi))
            return 1;
    }
}

int ask_yes_no(const char *question)
{
    char answer[2];
    read_prompt(question, answer, 1);
    return answer[0] == 'y' || answer[0] == 'Y';
}

int confirm_quit()
{
    return ask_yes_no("Are you sure? (y or n) ");
}

int confirm_print_epson()
{
    return ask_yes_no("Want to print screen on EPSON/IBM printer? (y or n) ");
}

int confirm_print_laserjet()
{
    return ask_yes_no("Want to print screen on HP LaserJet+ ? (y or n) ");
}

int open_listing_file()
{
    char name[41];
    if (!read_prompt("Enter file name: ", name, 40))
        return 0;
    if (std::FILE *existing = std::fopen(name, "r")) {
        std::fclose(existing);
        if (!ask_yes_no("File exists, write over it? (y/n) "))
            return 0;
    }
    std::FILE *file = std::fopen(name, "w");
    if (!file) {
        show_message_f("Unable to open %s!", name);
        return 0;
    }
    if (setup.listing_file)
        std::fclose(setup.listing_file);
    setup.listing_file = file;
    return 1;
}
