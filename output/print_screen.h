// Printing the screen on the Epson/IBM or the HP LaserJet+ printer: the
// confirmation, the messages, and the menu panel and prompt line blanked so
// that only the views go on paper. The kernel's printer driver writes the page.
#pragma once

#include <cstdint>

enum PrinterKind { PRINTER_EPSON = 0, PRINTER_LASERJET = 1 };

// labels, label_count: the UTILITIES panel, drawn again (PANEL_UTILITIES) after the
// print. A page file that cannot be written, or a printer driver that cannot
// be loaded, is reported in place of the "Finished printing" message.
void print_screen(PrinterKind printer, const char *const labels[], int label_count);

// The parameter block the printer hands its driver, and its length in words.
const int16_t *printer_words(PrinterKind printer, int *count);
