// The optional transcript file of the PromptLine: "kind: text" lines in
// UTF-8, keys without a printable form in the key-script notation, flushed
// at once so that a run that ends abruptly keeps what it said.
#include "dialogue/console/transcript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "graphics/kernel/key_script.h"

// The transcript being written.
struct Transcript {
    std::FILE *file = nullptr;
    int failed = 0;  // a line was lost
};
static Transcript transcript;

int transcript_open(const char *path)
{
    transcript_close();
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        return 0;
    }
    transcript.file = fd >= 0 ? fdopen(fd, "a") : nullptr;
    if (!transcript.file && fd >= 0)
        close(fd);
    return transcript.file != nullptr;
}

int transcript_close()
{
    int fine = !transcript.failed;
    if (transcript.file)
        fine = std::fclose(transcript.file) == 0 && fine;
    transcript.file = nullptr;
    transcript.failed = 0;
    return fine;
}

void transcript_line(const char *kind, const char *text)
{
    if (!transcript.file)
        return;
    if (text) {
        // An answer or a message that echoes one may hold Escape or other
        // keys that have no printable form: they are written as a key
        // script would give them.
        std::string line;
        for (const unsigned char *c = (const unsigned char *)text; *c; c++)
            append_key_notation(line, *c);
        std::fprintf(transcript.file, "%s: %s\n", kind, line.c_str());
    } else
        std::fprintf(transcript.file, "%s\n", kind);
    if (std::fflush(transcript.file) != 0 || std::ferror(transcript.file))
        transcript.failed = 1;
}
