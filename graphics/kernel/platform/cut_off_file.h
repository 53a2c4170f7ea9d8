// What the image writers do with a file they could not write whole: a
// regular file is removed, so that no cut-off page or picture is left; a
// device named as the file (/dev/full, say) is never removed.
#pragma once

#include <sys/stat.h>

#include <cstdio>

inline void remove_cut_off_file(const char *path)
{
    struct stat st;
    if (stat(path, &st) == 0 && S_ISREG(st.st_mode))
        std::remove(path);
}
