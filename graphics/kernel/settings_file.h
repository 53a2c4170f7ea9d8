// Reading the kernel's small settings files (display and printer drivers):
// lines of words, '#' starts a comment. Each file type supplies the reader
// of one line; faults are reported once, as "FILE: line N: why".
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "graphics/kernel/regular_file.h"

// One line on stderr naming the file (and the line, when above 0); returns 0.
int report_settings_fault(const char *file_name, int line, const char *why);

// The next line of f into line (size bytes, line end dropped): 1, or 0 at
// the end of the file, or -1 with *why set when the line is too long,
// holds a NUL byte (no text file does) or cannot be read.
int next_settings_line(std::FILE *f, char *line, int size, const char **why);

// Feeds every line of file_name to read_line(line, settings, why). 0 (after
// the report) when the file cannot be opened or read (a folder, say), a
// line is too long or not text, or a line is refused; 1 when every line
// was read.
template <typename Settings, typename LineReader>
int read_settings_file(const char *file_name, const char *cannot_open, Settings &settings,
                       LineReader read_line)
{
    std::FILE *f = open_regular_file(file_name);
    if (!f) {
        char why[160];
        std::snprintf(why, sizeof why, "%s: %s", cannot_open, std::strerror(errno));
        return report_settings_fault(file_name, 0, why);
    }
    char line[256];
    int number = 0;
    const char *why = nullptr;
    for (;;) {
        const int got = next_settings_line(f, line, sizeof line, &why);
        if (got == 0)
            break;
        ++number;
        if (got > 0) {
            if (char *hash = std::strchr(line, '#'))
                *hash = '\0';
            if (read_line(line, settings, why))
                continue;
        }
        // A read that failed names no line: the file itself cannot be read.
        const int named = std::ferror(f) ? 0 : number;
        std::fclose(f);
        return report_settings_fault(file_name, named, why);
    }
    std::fclose(f);
    return 1;
}
