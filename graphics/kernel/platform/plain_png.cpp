// The PNG writer without an image library, for builds that link no cairo
// (the browser build): 8-bit RGB, rows unfiltered, compressed by the
// kernel's own deflate. The same interface as png_file.cpp; a program links
// one of the two.
#include <vector>

#include "graphics/kernel/image_files.h"
#include "graphics/kernel/platform/deflate.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 350;

void put_u32(std::vector<uint8_t> &v, uint32_t x)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        v.push_back(uint8_t(x >> shift));
}

// Length, type, data and the CRC over type and data.
void put_chunk(std::vector<uint8_t> &png, const char *type, const std::vector<uint8_t> &data)
{
    put_u32(png, uint32_t(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put_u32(png, crc32_update(0, png.data() + start, png.size() - start));
}

}  // namespace

int write_png_file(const char *path, const uint32_t *rgb)
{
    if (!path || !*path)
        return 0;
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> png(SIGNATURE, SIGNATURE + 8);

    std::vector<uint8_t> header;
    put_u32(header, WIDTH);
    put_u32(header, HEIGHT);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters, no interlace
    put_chunk(png, "IHDR", header);

    std::vector<uint8_t> raw;
    raw.reserve(size_t(HEIGHT) * (1 + 3 * WIDTH));
    for (int y = 0; y < HEIGHT; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < WIDTH; ++x) {
            uint32_t c = rgb[y * WIDTH + x];
            raw.insert(raw.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    }
    put_chunk(png, "IDAT", zlib_compress(raw.data(), raw.size()));
    put_chunk(png, "IEND", {});

    return write_whole_file(path, png.data(), png.size());
}
