// The equilibrium panel: its lines, numbers wrapped to the panel's width,
// and the key that closes it.
#include "shell/equilibrium_panel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/kernel/keyboard.h"
#include "numerics/separatrices.h"

namespace {

constexpr int TITLE_COLOUR = 15, TEXT_COLOUR = 7, VALUE_COLOUR = 14, KEY_COLOUR = 14;
constexpr int PART_SIZE = 24, ITEM_SIZE = 2 * PART_SIZE + 4;

// Values that %f would print as -0.000000 print as 0.000000.
double shown(double v)
{
    return std::fabs(v) < 5e-7 ? 0.0 : v;
}

// Items laid out on lines that start with `lead` (then the indent),
// separated by two blanks, as many to a line as fit.
struct Wrapper {
    InfoPanel &panel;
    int colour;
    char line[INFO_LINE_SIZE] = {};

    void item(const char *lead, const char *indent, const char *text)
    {
        const size_t used = std::strlen(line);
        if (used > 0 && used + 2 + std::strlen(text) >= INFO_LINE_SIZE)
            flush();
        if (line[0] == '\0')
            std::snprintf(line, sizeof line, "%s", panel.count == 0 ? lead : indent);
        else
            std::strncat(line, "  ", sizeof line - std::strlen(line) - 1);
        std::strncat(line, text, sizeof line - std::strlen(line) - 1);
    }

    void flush()
    {
        if (line[0])
            add_info_line(panel, colour, "%s", line);
        line[0] = '\0';
    }
};

void complex_text(char *out, double re, double im, const char *format)
{
    char a[PART_SIZE], b[PART_SIZE];
    std::snprintf(a, sizeof a, format, shown(re));
    std::snprintf(b, sizeof b, format, std::fabs(shown(im)));
    if (shown(im) == 0.0)
        std::snprintf(out, ITEM_SIZE, "%s", a);
    else
        std::snprintf(out, ITEM_SIZE, "%s%c%si", a, im < 0 ? '-' : '+', b);
}

// 1 when eigenvalue i and its eigenvector are the complex conjugates of
// eigenvalue i - 1 and its eigenvector: the panel names the pair's vector
// once, so that nine dimensions fit.
bool conjugate_of_previous(const Equilibrium &e, int i)
{
    if (i == 0 || e.im[i] == 0.0 || e.re[i] != e.re[i - 1] || e.im[i] != -e.im[i - 1])
        return false;
    for (int k = 0; k < e.dimension; k++)
        if (std::fabs(e.vector_re[i][k] - e.vector_re[i - 1][k]) > 1e-12 ||
            std::fabs(e.vector_im[i][k] + e.vector_im[i - 1][k]) > 1e-12)
            return false;
    return true;
}

// A map's eigenvalue with its modulus, which decides its stability.
void add_eigen_lines(const Equilibrium &e, int is_map, int i, InfoPanel &panel)
{
    char value[ITEM_SIZE], modulus[48] = "";
    complex_text(value, e.re[i], e.im[i], "%f");
    if (is_map)
        std::snprintf(modulus, sizeof modulus, "   |l%d| = %f", i + 1,
                      std::hypot(e.re[i], e.im[i]));
    if (conjugate_of_previous(e, i)) {
        add_info_line(panel, VALUE_COLOUR, "l%d = %s%s   v = conjugate of v above", i + 1, value,
                      modulus);
        return;
    }
    add_info_line(panel, VALUE_COLOUR, "l%d = %s%s", i + 1, value, modulus);
    InfoPanel rows;
    Wrapper w{rows, TEXT_COLOUR};
    for (int k = 0; k < e.dimension; k++) {
        char item[ITEM_SIZE];
        complex_text(item, e.vector_re[i][k], e.vector_im[i][k], "%.6f");
        w.item("   v = ", "       ", item);
    }
    w.flush();
    for (int r = 0; r < rows.count; r++)
        add_info_line(panel, TEXT_COLOUR, "%s", rows.lines[r].text);
}

}  // namespace

void equilibrium_panel_lines(const Equilibrium &e, int is_map, int offer_separatrices,
                             InfoPanel &panel)
{
    char title[INFO_LINE_SIZE];
    format_equation_title(title, sizeof title);
    add_info_line(panel, TITLE_COLOUR, "%s of %s", is_map ? "Fixed point" : "Equilibrium", title);
    InfoPanel coordinates;
    Wrapper w{coordinates, VALUE_COLOUR};
    for (int i = 0; i < e.dimension; i++) {
        char item[ITEM_SIZE];
        std::snprintf(item, sizeof item, "x%d = %f", i + 1, shown(e.x[i]));
        w.item("", "", item);
    }
    w.flush();
    for (int r = 0; r < coordinates.count; r++)
        add_info_line(panel, VALUE_COLOUR, "%s", coordinates.lines[r].text);
    char kind[64];
    equilibrium_kind(e, is_map, kind, sizeof kind);
    add_info_line(panel, VALUE_COLOUR, "Kind: %s", kind);
    add_info_line(panel, TEXT_COLOUR, "Eigenvalues l of the Jacobian%s, unit eigenvectors v:",
                  is_map ? " of the map" : "");
    for (int i = 0; i < e.dimension; i++)
        add_eigen_lines(e, is_map, i, panel);
    if (panel.count >= INFO_MAX_LINES)
        panel.count = INFO_MAX_LINES - 1;
    add_info_line(panel, KEY_COLOUR, "%s",
                  offer_separatrices ? "S: separatrices; any other key returns to the menu."
                                     : "Any key returns to the menu.");
}

int show_equilibrium_panel(const Equilibrium &e, int is_map)
{
    static InfoPanel panel;
    panel = InfoPanel{};
    const int offer = separatrix_branch_count(e, is_map) > 0;
    equilibrium_panel_lines(e, is_map, offer, panel);
    open_info_panel(panel);
    int key = kb_read_key();
    if (key == 0)
        kb_read_key();
    close_info_panel();
    return offer && (key == 'S' || key == 's');
}
