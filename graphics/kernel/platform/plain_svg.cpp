// The figure as SVG written as plain text, without cairo: the browser
// build's SVG writer (tested natively). Polylines, circles and text elements
// in page units, each clipped to its plot rectangle.
#include <cstdio>
#include <string>

#include "graphics/kernel/figure_scene.h"

namespace {

std::string hex(const FigureRgb &c)
{
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", c.r, c.g, c.b);
    return s;
}

std::string escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void clip_attribute(std::FILE *f, int clip, const FigureScene &s)
{
    if (clip >= 0 && clip < int(s.clips.size()))
        std::fprintf(f, " clip-path=\"url(#clip%d)\"", clip);
}

void write_lines(std::FILE *f, const FigureScene &s)
{
    for (const FigurePolyline &l : s.lines) {
        if (l.xy.size() < 4)
            continue;
        std::fprintf(f,
                     "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"%g\" "
                     "stroke-linecap=\"round\" stroke-linejoin=\"round\"",
                     hex(l.colour).c_str(), l.width);
        clip_attribute(f, l.clip, s);
        std::fputs(" points=\"", f);
        for (size_t i = 0; i + 1 < l.xy.size(); i += 2)
            std::fprintf(f, "%s%.3f,%.3f", i ? " " : "", l.xy[i], l.xy[i + 1]);
        std::fputs("\"/>\n", f);
    }
}

void write_dots(std::FILE *f, const FigureScene &s)
{
    for (const FigureDots &d : s.dots) {
        std::fprintf(f, "<g fill=\"%s\"", hex(d.colour).c_str());
        clip_attribute(f, d.clip, s);
        std::fputs(">\n", f);
        for (size_t i = 0; i + 1 < d.xy.size(); i += 2)
            std::fprintf(f, "<circle cx=\"%.3f\" cy=\"%.3f\" r=\"%g\"/>\n", d.xy[i], d.xy[i + 1],
                         d.radius);
        std::fputs("</g>\n", f);
    }
}

void write_texts(std::FILE *f, const FigureScene &s)
{
    static const char *const ANCHORS[] = {"start", "middle", "end"};
    for (const FigureText &t : s.texts) {
        std::fprintf(f,
                     "<text x=\"%.3f\" y=\"%.3f\" font-family=\"sans-serif\" font-size=\"%g\" "
                     "text-anchor=\"%s\" fill=\"%s\"",
                     t.x, t.y, t.size, ANCHORS[t.anchor], hex(t.colour).c_str());
        if (t.vertical)
            std::fprintf(f, " transform=\"rotate(-90 %.3f %.3f)\"", t.x, t.y);
        std::fprintf(f, ">%s</text>\n", escaped(t.text).c_str());
    }
}

}  // namespace

int write_plain_figure_svg(const char *path, const FigureScene &s)
{
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return 0;
    std::fprintf(f,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%gpt\" height=\"%gpt\" "
                 "viewBox=\"0 0 %g %g\">\n",
                 s.width, s.height, s.width, s.height);
    std::fputs("<defs>\n", f);
    for (size_t i = 0; i < s.clips.size(); ++i) {
        const FigureClip &c = s.clips[i];
        std::fprintf(f,
                     "<clipPath id=\"clip%zu\"><rect x=\"%.3f\" y=\"%.3f\" width=\"%.3f\" "
                     "height=\"%.3f\"/></clipPath>\n",
                     i, c.x, c.y, c.w, c.h);
    }
    std::fputs("</defs>\n", f);
    std::fprintf(f, "<rect x=\"0\" y=\"0\" width=\"%g\" height=\"%g\" fill=\"#ffffff\"/>\n",
                 s.width, s.height);
    write_lines(f, s);
    write_dots(f, s);
    write_texts(f, s);
    std::fputs("</svg>\n", f);
    const bool ok = !std::ferror(f);
    return std::fclose(f) == 0 && ok;
}
