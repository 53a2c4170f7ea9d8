// The PDF writer without an image library, for builds that link no cairo
// (the browser build): one page holding the screen as a compressed RGB
// image, placed as pdf_page.cpp places it. The same interface as
// pdf_page.cpp; a program links one of the two.
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/kernel/deflate.h"
#include "graphics/kernel/image_files.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 350;

std::string format(const char *fmt, double a, double b, double c, double d)
{
    char text[160];
    std::snprintf(text, sizeof text, fmt, a, b, c, d);
    return text;
}

}  // namespace

int write_pdf_page(const char *path, const uint32_t *rgb, double page_w, double page_h,
                   double margin)
{
    if (!path || !*path)
        return 0;
    double width = page_w - 2 * margin, height = width * 3 / 4;
    if (height > page_h - 2 * margin) {
        height = page_h - 2 * margin;
        width = height * 4 / 3;
    }
    // PDF measures y up from the bottom of the page.
    std::string content = format("q %.3f 0 0 %.3f %.3f %.3f cm /Screen Do Q\n", width, height,
                                 (page_w - width) / 2, page_h - margin - height);

    std::vector<uint8_t> raw;
    raw.reserve(size_t(WIDTH) * HEIGHT * 3);
    for (int i = 0; i < WIDTH * HEIGHT; ++i)
        raw.insert(raw.end(), {uint8_t(rgb[i] >> 16), uint8_t(rgb[i] >> 8), uint8_t(rgb[i])});
    std::vector<uint8_t> image = zlib_compress(raw.data(), raw.size());

    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    auto object = [&](const std::string &body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object(format("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %.3f %.3f]", page_w, page_h, 0, 0) +
           " /Resources << /XObject << /Screen 5 0 R >> >> /Contents 4 0 R >>");
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "endstream");
    object("<< /Type /XObject /Subtype /Image /Width 640 /Height 350 /ColorSpace /DeviceRGB"
           " /BitsPerComponent 8 /Filter /FlateDecode /Length " +
           std::to_string(image.size()) + " >>\nstream\n" +
           std::string(image.begin(), image.end()) + "\nendstream");
    size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";

    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return 0;
    size_t written = std::fwrite(pdf.data(), 1, pdf.size(), f);
    int closed = std::fclose(f) == 0;
    return written == pdf.size() && closed;
}
