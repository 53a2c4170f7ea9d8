// The figure as a one-page vector PDF written as plain text, without cairo:
// an uncompressed content stream of strokes, round-capped dots and text in
// the standard Helvetica font, with the cross-reference table PDF readers need.
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/kernel/figure_scene.h"

namespace {

// Helvetica's advance widths in thousandths of an em, by character class:
// close enough to anchor short labels.
double helvetica_width(char c)
{
    if (c >= '0' && c <= '9')
        return 556;
    switch (c) {
    case ' ':
    case '.':
    case ',':
    case ':':
    case ';':
    case 'i':
    case 'l':
    case 'j':
    case 'I':
    case 'f':
    case 't': return 278;
    case '-':
    case '(':
    case ')':
    case 'r': return 333;
    case '=':
    case '+': return 584;
    case 'm':
    case 'M': return 833;
    case 'w':
    case 'W': return 722;
    }
    return (c >= 'A' && c <= 'Z') ? 667 : 500;
}

double text_width(const std::string &t, double size)
{
    double w = 0;
    for (char c : t)
        w += helvetica_width(c);
    return w * size / 1000;
}

std::string pdf_string(const std::string &t)
{
    std::string out = "(";
    for (char c : t) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += (c >= 32 && c < 127) ? c : '?';
    }
    return out + ")";
}

void append(std::string &s, const char *format, double a = 0, double b = 0, double c = 0,
            double d = 0)
{
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c, d);
    s += line;
}

void colour(std::string &s, const FigureRgb &c, const char *op)
{
    char line[64];
    std::snprintf(line, sizeof line, "%.3f %.3f %.3f %s\n", c.r / 255.0, c.g / 255.0, c.b / 255.0,
                  op);
    s += line;
}

// The page's y runs up: every y is flipped against the height.
void clip(std::string &s, const FigureScene &scene, int index)
{
    if (index < 0 || index >= int(scene.clips.size()))
        return;
    const FigureClip &c = scene.clips[size_t(index)];
    append(s, "%.3f %.3f %.3f %.3f re W n\n", c.x, scene.height - c.y - c.h, c.w, c.h);
}

std::string content(const FigureScene &sc)
{
    std::string s = "1 1 1 rg 0 0 ";
    append(s, "%.3f %.3f re f\n1 J 1 j\n", sc.width, sc.height);
    for (const FigurePolyline &l : sc.lines) {
        if (l.xy.size() < 4)
            continue;
        s += "q\n";
        clip(s, sc, l.clip);
        colour(s, l.colour, "RG");
        append(s, "%.3f w\n", l.width);
        for (size_t i = 0; i + 1 < l.xy.size(); i += 2)
            append(s, i ? "%.3f %.3f l\n" : "%.3f %.3f m\n", l.xy[i], sc.height - l.xy[i + 1]);
        s += "S\nQ\n";
    }
    for (const FigureDots &d : sc.dots) {
        s += "q\n";
        clip(s, sc, d.clip);
        colour(s, d.colour, "RG");
        append(s, "%.3f w\n", 2 * d.radius);
        // A line of no length with round caps is a filled circle.
        for (size_t i = 0; i + 1 < d.xy.size(); i += 2)
            append(s, "%.3f %.3f m %.3f %.3f l S\n", d.xy[i], sc.height - d.xy[i + 1], d.xy[i],
                   sc.height - d.xy[i + 1]);
        s += "Q\n";
    }
    for (const FigureText &t : sc.texts) {
        const double w = text_width(t.text, t.size);
        const double shift = t.anchor == ANCHOR_MIDDLE ? w / 2 : t.anchor == ANCHOR_END ? w : 0;
        colour(s, t.colour, "rg");
        append(s, "BT /F1 %.3f Tf\n", t.size);
        if (t.vertical)
            append(s, "0 1 -1 0 %.3f %.3f Tm\n", t.x, sc.height - t.y - shift);
        else
            append(s, "1 0 0 1 %.3f %.3f Tm\n", t.x - shift, sc.height - t.y);
        s += pdf_string(t.text) + " Tj ET\n";
    }
    return s;
}

}  // namespace

int write_plain_figure_pdf(const char *path, const FigureScene &scene)
{
    const std::string stream = content(scene);
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream",
    };
    char page[200];
    std::snprintf(page, sizeof page,
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %.3f %.3f] /Resources << /Font << "
                  "/F1 4 0 R >> >> "
                  "/Contents 5 0 R >>",
                  scene.width, scene.height);
    objects[2] = page;
    std::string file = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = file.size();
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t o : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o);
        file += entry;
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
            " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return 0;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}
