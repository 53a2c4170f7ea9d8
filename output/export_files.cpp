// Numbered export file names and the CSV writer of the run data.
#include "output/export_files.h"

#include <cstdio>

namespace {

constexpr int MAX_NUMBER = 9999;

bool exists(const char *path)
{
    std::FILE *f = std::fopen(path, "r");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

}  // namespace

int next_free_names(const char *const *patterns, int count, char (*paths)[64])
{
    for (int n = 1; n <= MAX_NUMBER; ++n) {
        bool free = true;
        for (int i = 0; i < count; ++i) {
            std::snprintf(paths[i], 64, patterns[i], n);
            free = free && !exists(paths[i]);
        }
        if (free)
            return n;
    }
    return 0;
}

int write_run_csv(const char *path, const double *rows, size_t count, int dimension)
{
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return 0;
    bool ok = std::fputs("t,set", f) >= 0;
    for (int i = 1; i <= dimension; ++i)
        ok = ok && std::fprintf(f, ",x%d", i) > 0;
    ok = ok && std::fputs("\r\n", f) >= 0;
    const size_t width = size_t(dimension) + 2;
    for (size_t r = 0; ok && dimension > 0 && r + width <= count; r += width) {
        // The set number is an integer; every other field keeps all its bits.
        ok = std::fprintf(f, "%.17g,%d", rows[r], int(rows[r + 1])) > 0;
        for (size_t i = 2; ok && i < width; ++i)
            ok = std::fprintf(f, ",%.17g", rows[r + i]) > 0;
        ok = ok && std::fputs("\r\n", f) >= 0;
    }
    ok = std::fclose(f) == 0 && ok;
    return ok;
}
