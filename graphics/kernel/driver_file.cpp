// The display driver file: a short text file of display settings, read
// line by line. Sets the palette and the window's starting scale; nothing else.
//
// Format: '#' starts a comment; blank lines are ignored; otherwise
//   colour INDEX RRGGBB   one line for each palette index 0..15
//   scale N               the window's starting scale, 1..8
// Every index and the scale exactly once.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/kernel/gk.h"
#include "graphics/kernel/settings_file.h"

namespace {

constexpr int MAX_SCALE = 8;

struct DriverSettings {
    uint32_t palette[16];
    bool have_colour[16] = {};
    int scale = 0;  // 0 = not given
};

// Whole token as a decimal number inside [lo, hi].
int parse_number(const char *token, long lo, long hi, long &out)
{
    if (!token)
        return 0;
    char *end;
    long v = std::strtol(token, &end, 10);
    if (end == token || *end != '\0' || v < lo || v > hi)
        return 0;
    out = v;
    return 1;
}

// Exactly six hexadecimal digits.
int parse_rgb(const char *token, long &out)
{
    if (!token || std::strlen(token) != 6)
        return 0;
    for (const char *p = token; *p; ++p)
        if (!std::isxdigit((unsigned char)*p))
            return 0;
    out = std::strtol(token, nullptr, 16);
    return 1;
}

// 1 when the line was understood; otherwise why points to the reason.
int read_setting(char *line, DriverSettings &d, const char *&why)
{
    char *key = std::strtok(line, " \t\r\n");
    if (!key)
        return 1;
    char *a = std::strtok(nullptr, " \t\r\n");
    char *b = std::strtok(nullptr, " \t\r\n");
    char *extra = std::strtok(nullptr, " \t\r\n");
    long index, rgb, scale;
    if (std::strcmp(key, "colour") == 0) {
        why = "expected: colour INDEX RRGGBB (index 0..15)";
        if (extra || !parse_number(a, 0, 15, index) || !parse_rgb(b, rgb))
            return 0;
        why = "colour given twice";
        if (d.have_colour[index])
            return 0;
        d.have_colour[index] = true;
        d.palette[index] = uint32_t(rgb);
        return 1;
    }
    if (std::strcmp(key, "scale") == 0) {
        why = "expected: scale N (1..8)";
        if (b || !parse_number(a, 1, MAX_SCALE, scale))
            return 0;
        why = "scale given twice";
        if (d.scale)
            return 0;
        d.scale = int(scale);
        return 1;
    }
    why = "unknown setting";
    return 0;
}

}  // namespace

int next_settings_line(std::FILE *f, char *line, int size, const char **why)
{
    int length = 0, c = 0;
    bool nul = false;
    // Reading stops past size - 1 characters: the line is too long, and a
    // device or a huge file must not be read on without end.
    while (length < size && (c = std::getc(f)) != EOF && c != '\n') {
        if (c == '\0')
            nul = true;
        if (length < size - 1)
            line[length] = char(c);
        ++length;
    }
    if (std::ferror(f)) {
        static char failed[96];
        std::snprintf(failed, sizeof failed, "cannot read: %s", std::strerror(errno));
        *why = failed;
        return -1;
    }
    if (c == EOF && length == 0)
        return 0;
    line[length < size - 1 ? length : size - 1] = '\0';
    if (nul) {
        *why = "holds a NUL byte: not a text file";
        return -1;
    }
    if (length > size - 1) {
        *why = "line too long";
        return -1;
    }
    return 1;
}

int report_settings_fault(const char *file_name, int line, const char *why)
{
    if (line > 0)
        std::fprintf(stderr, "%s: line %d: %s\n", file_name, line, why);
    else
        std::fprintf(stderr, "%s: %s\n", file_name, why);
    return 0;
}

int gk_load_device_driver(const char *file_name)
{
    DriverSettings d;
    if (!read_settings_file(file_name, "cannot open the display driver file", d, read_setting))
        return 0;
    for (int i = 0; i < 16; ++i) {
        if (d.have_colour[i])
            continue;
        char why[48];
        std::snprintf(why, sizeof why, "colour %d missing", i);
        return report_settings_fault(file_name, 0, why);
    }
    if (!d.scale)
        return report_settings_fault(file_name, 0, "scale missing");
    // Only a complete file changes the settings.
    std::memcpy(gk_palette, d.palette, sizeof gk_palette);
    gk_window_scale = d.scale;
    return 1;
}
