// Opening a file the program reads: only a regular file, opened without
// waiting, so that a FIFO or a device given for it never blocks or streams
// without end. Plain POSIX and stdio; every layer may use it.
#pragma once

#include <cstdio>

// The regular file (or folder, whose reads fail at once) at path opened for
// reading, or nullptr with errno set (EINVAL for a FIFO, a device, a socket).
std::FILE *open_regular_file(const char *path);
// What errno after open_regular_file says, for a message: "not a regular
// file" for what it refused, else the system's own text.
const char *open_error_text(int error);
