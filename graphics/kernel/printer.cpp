// Screen printing: a printer driver file names the printer, the number of
// parameter words it takes and where its pages go; a print is one PDF page
// of the screen (written by the platform's graphics/kernel/platform/pdf_page.cpp).
// Reads the framebuffer and palette only.
//
// Printer driver format: '#' starts a comment; otherwise
//   name TEXT          the printer, for messages
//   params N           parameter words the printer takes, 0..32
//   page W H           paper size in points
//   output BASE        pages go to BASE-1.pdf, BASE-2.pdf, ... (first free)
// Parameter words: word 1 = 1 prints every lit pixel as black ink on white
// paper (the dot-matrix and laser printers have one ink); 0 prints the
// palette's colours. The other words are kept for the printer and unused.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/kernel/gk.h"
#include "graphics/kernel/image_files.h"
#include "graphics/kernel/settings_file.h"

namespace {

constexpr int MAX_PARAMS = 32;
constexpr int MAX_PAGES = 999;
constexpr double MARGIN = 36;  // points

struct PrinterDriver {
    bool loaded = false;
    char name[64] = "";
    char output[200] = "";
    int param_count = 0;
    double page_w = 0, page_h = 0;
    int16_t params[MAX_PARAMS] = {};
};

PrinterDriver printer;
char page_file[256] = "";  // the page file of the last print, "" when none was named

// The rest of the line after the key, without surrounding blanks.
char *rest_of_line(char *p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    char *end = p + std::strlen(p);
    while (end > p && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        *--end = '\0';
    return p;
}

int read_setting(char *line, PrinterDriver &d, const char *&why)
{
    char *p = rest_of_line(line);
    if (!*p)
        return 1;
    size_t key_len = std::strcspn(p, " \t");
    char *value = rest_of_line(p + key_len);
    p[key_len] = '\0';
    char *end;
    bool is_name = std::strcmp(p, "name") == 0;
    if (is_name || std::strcmp(p, "output") == 0) {
        char *dest = is_name ? d.name : d.output;
        size_t cap = is_name ? sizeof d.name : sizeof d.output;
        why = "value missing or too long";
        // Room is left for the page number and ".pdf".
        if (!*value || std::strlen(value) >= cap - 8)
            return 0;
        std::strcpy(dest, value);
        return 1;
    }
    if (std::strcmp(p, "params") == 0) {
        why = "expected: params N (0..32)";
        long n = std::strtol(value, &end, 10);
        if (end == value || *end || n < 0 || n > MAX_PARAMS)
            return 0;
        d.param_count = int(n);
        return 1;
    }
    if (std::strcmp(p, "page") == 0) {
        why = "expected: page WIDTH HEIGHT (points, 100..5000)";
        double w = std::strtod(value, &end);
        char *after_w = end;
        double h = std::strtod(after_w, &end);
        while (*end == ' ' || *end == '\t')
            ++end;
        if (after_w == value || end == after_w || *end || !(w >= 100 && w <= 5000) ||
            !(h >= 100 && h <= 5000))
            return 0;
        d.page_w = w;
        d.page_h = h;
        return 1;
    }
    why = "unknown setting";
    return 0;
}

// First free BASE-N.pdf, so that no earlier print is overwritten.
int next_page_file(char *path, size_t cap)
{
    for (int n = 1; n <= MAX_PAGES; ++n) {
        std::snprintf(path, cap, "%s-%d.pdf", printer.output, n);
        FILE *f = std::fopen(path, "r");
        if (!f)
            return 1;
        std::fclose(f);
    }
    return 0;
}

// In one ink: black wherever the screen is not black, white paper elsewhere.
void to_one_ink(uint32_t *rgb)
{
    const uint8_t *src = &gk_framebuffer[0][0];
    for (int i = 0; i < GK_PIXELS; ++i)
        rgb[i] = src[i] ? 0x000000 : 0xFFFFFF;
}

}  // namespace

int gk_load_printer_driver(const char *file_name)
{
    printer.loaded = false;
    PrinterDriver d;
    if (!read_settings_file(file_name, "cannot open the printer driver file", d, read_setting))
        return 0;
    if (!d.name[0] || !d.output[0] || d.page_w == 0)
        return report_settings_fault(file_name, 0, "name, page and output are required");
    d.loaded = true;
    printer = d;
    return 1;
}

// Reads as many words as the loaded printer takes, never past the block.
int gk_set_printer_params(const int16_t *words, int count)
{
    if (!printer.loaded || !words)
        return 0;
    if (printer.param_count > count) {
        std::fprintf(stderr, "%s: the driver takes %d parameter words, the printer has %d\n",
                     printer.name, printer.param_count, count);
        return 0;
    }
    std::memcpy(printer.params, words, sizeof(int16_t) * size_t(printer.param_count));
    return 1;
}

const char *gk_printer_output()
{
    return printer.loaded ? printer.output : "";
}

int gk_print_screen()
{
    page_file[0] = '\0';
    if (!printer.loaded) {
        std::fprintf(stderr, "gk_print_screen: no printer driver loaded\n");
        return 0;
    }
    char path[sizeof page_file];
    if (!next_page_file(path, sizeof path)) {
        std::fprintf(stderr, "%s: no free page file name (%s-1.pdf to -%d.pdf taken)\n",
                     printer.name, printer.output, MAX_PAGES);
        return 0;
    }
    std::strcpy(page_file, path);
    std::vector<uint32_t> rgb(GK_PIXELS);
    if (printer.param_count > 1 && printer.params[1] == 1)
        to_one_ink(rgb.data());
    else
        gk_screen_rgb(rgb.data());
    int written = write_pdf_page(path, rgb.data(), printer.page_w, printer.page_h, MARGIN);
    if (!written)
        std::fprintf(stderr, "%s: cannot write %s\n", printer.name, path);
    return written;
}

const char *gk_page_file()
{
    return page_file;
}
