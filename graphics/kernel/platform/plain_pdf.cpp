// The PDF writer without an image library, for builds that link no cairo
// (the browser build): one page holding the screen as a compressed image
// (RGB, or one bit a pixel in one ink), placed as pdf_page.cpp places it. The same interface as
// pdf_page.cpp; a program links one of the two.
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/kernel/image_files.h"
#include "graphics/kernel/platform/deflate.h"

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

    // A page in one ink (black and white only) is stored with one bit a
    // pixel, 1 for white, rows padded to whole bytes, as cairo stores it.
    bool one_ink = true;
    for (int i = 0; i < WIDTH * HEIGHT && one_ink; ++i)
        one_ink = rgb[i] == 0x000000 || rgb[i] == 0xFFFFFF;
    std::vector<uint8_t> raw;
    if (one_ink) {
        raw.assign(size_t(WIDTH / 8) * HEIGHT, 0);
        for (int i = 0; i < WIDTH * HEIGHT; ++i)
            if (rgb[i])
                raw[size_t(i / 8)] |= uint8_t(0x80 >> (i % 8));
    } else {
        raw.reserve(size_t(WIDTH) * HEIGHT * 3);
        for (int i = 0; i < WIDTH * HEIGHT; ++i)
            raw.insert(raw.end(), {uint8_t(rgb[i] >> 16), uint8_t(rgb[i] >> 8), uint8_t(rgb[i])});
    }
    std::vector<uint8_t> image = zlib_compress(raw.data(), raw.size());
    const char *colours = one_ink ? "/ColorSpace /DeviceGray /BitsPerComponent 1"
                                  : "/ColorSpace /DeviceRGB /BitsPerComponent 8";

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
    object(std::string("<< /Type /XObject /Subtype /Image /Width 640 /Height 350 ") + colours +
           " /Filter /FlateDecode /Length " + std::to_string(image.size()) + " >>\nstream\n" +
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

    return write_whole_file(path, pdf.data(), pdf.size());
}
