// Reading the kernel's small settings files (display and printer drivers):
// lines of words, '#' starts a comment. Each file type supplies the reader
// of one line; faults are reported once, as "FILE: line N: why".
#pragma once

#include <cstdio>
#include <cstring>

// One line on stderr naming the file (and the line, when above 0); returns 0.
int report_settings_fault(const char *file_name, int line, const char *why);

// Feeds every line of file_name to read_line(line, settings, why). 0 (after
// the report) when the file cannot be opened, a line is too long or a line
// is refused; 1 when every line was read.
template <typename Settings, typename LineReader>
int read_settings_file(const char *file_name, const char *cannot_open, Settings &settings,
                       LineReader read_line)
{
    std::FILE *f = std::fopen(file_name, "r");
    if (!f) return report_settings_fault(file_name, 0, cannot_open);
    char line[256];
    int number = 0;
    while (std::fgets(line, sizeof line, f)) {
        ++number;
        const char *why = nullptr;
        if (!std::strchr(line, '\n') && !std::feof(f)) {
            why = "line too long";
        } else {
            if (char *hash = std::strchr(line, '#')) *hash = '\0';
            if (read_line(line, settings, why)) continue;
        }
        std::fclose(f);
        return report_settings_fault(file_name, number, why);
    }
    std::fclose(f);
    return 1;
}
