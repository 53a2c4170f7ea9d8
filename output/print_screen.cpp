// Screen printing around the kernel's printer operations: which driver and
// parameter block each printer takes, and what happens to the screen around
// the print.
#include "output/print_screen.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dialogue/console/input.h"
#include "dialogue/console/prompt_line.h"
#include "dialogue/menu_panel.h"
#include "graphics/kernel/gk.h"

namespace {

// The printers' parameter blocks, handed over as the printers hold them.
const int16_t EPSON_WORDS[25] = {-1, 1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 1, 1,
                                 1,  1, 1,  1,  1,  1,  1,  1,  1,  1, 1, 1};
const int16_t LASERJET_WORDS[29] = {-1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 0,
                                    0,  0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};

struct Printer {
    int (*confirm)();
    const char *driver_file;
    const int16_t *words;
    int word_count;
    const char *before, *after;
};

const Printer printers[] = {
    {confirm_print_epson, "files/haloepsn.prn", EPSON_WORDS, 25,
     "Sending Screen to EPSON/IBM printer ...", "Finished printing on EPSON/IBM."},
    {confirm_print_laserjet, "files/haloljtp.prn", LASERJET_WORDS, 29,
     "Sending Screen to HP LaserJet+ printer ...", "Finished printing on HP LaserJet+."},
};

// Pages stay in the working folder: a driver's page file base is neither
// an absolute path nor goes up through "..".
int page_stays_in_folder(const char *driver_file)
{
    const char *base = gk_printer_output();
    int inside = base[0] != '/';
    for (const char *part = base; inside && *part;) {
        const size_t length = std::strcspn(part, "/");
        inside = !(length == 2 && part[0] == '.' && part[1] == '.');
        part += length;
        while (*part == '/')
            part++;
    }
    if (!inside)
        std::fprintf(stderr, "%s: output %s: pages go to the working folder only\n", driver_file,
                     base);
    return inside;
}

void select_prompt_frame(int frame_colour)
{
    gk_set_viewport(0.005f, 0.954f, 0.999f, 0.996f, frame_colour, 0);
}

}  // namespace

const int16_t *printer_words(PrinterKind kind, int *count)
{
    *count = printers[kind].word_count;
    return printers[kind].words;
}

void print_screen(PrinterKind kind, const char *const labels[], int label_count)
{
    const Printer &p = printers[kind];
    if (!p.confirm())
        return;
    show_message(p.before);
    const int loaded = gk_load_printer_driver(p.driver_file) &&
                       gk_set_printer_params(p.words, p.word_count) &&
                       page_stays_in_folder(p.driver_file);

    // Only the views go on paper.
    gk_set_viewport(0.0f, 0.001f, 0.12f, 0.936f, 0, 0);
    select_prompt_frame(0);
    const int printed = loaded && gk_print_screen();
    draw_menu_panel(label_count, labels, PANEL_UTILITIES);
    select_prompt_frame(7);

    if (!loaded) {
        show_message_f("Unable to load printer driver %s!", p.driver_file);
    } else if (!printed) {
        // No name means every page number is taken.
        const char *page = gk_page_file();
        if (page[0])
            show_message_f("Unable to write page file %s!", page);
        else
            show_message("Unable to write a page file: every page number is taken!");
    } else {
        show_message(p.after);
        char notice[300];
        std::snprintf(notice, sizeof notice, "Page written to %s", gk_page_file());
        // The menu's next prompt would draw over a notice left standing.
        show_notice(notice);
        message_pause();
        message_pause();
        show_notice(" ");
    }
}
