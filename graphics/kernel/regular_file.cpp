// Reading only regular files: a FIFO opened without O_NONBLOCK waits for a
// writer forever, and a device such as /dev/zero never ends.
#include "graphics/kernel/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

const char *open_error_text(int error)
{
    return error == EINVAL ? "not a regular file" : std::strerror(error);
}

std::FILE *open_regular_file(const char *path)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    // A folder is let through: its read fails at once, naming it.
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    // Reads of a regular file never wait; the flag only kept the open from it.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE *file = fdopen(fd, "r");
    if (!file)
        close(fd);
    return file;
}
