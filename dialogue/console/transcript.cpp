// The optional transcript file of the PromptLine: "kind: text" lines in
// UTF-8, keys without a printable form in the key-script notation, flushed
// at once so that a run that ends abruptly keeps what it said.
#include "dialogue/console/transcript.h"

#include <cstdio>
#include <string>

#include "graphics/kernel/key_script.h"

static std::FILE *transcript_file = nullptr;

int transcript_open(const char *path)
{
    transcript_close();
    transcript_file = std::fopen(path, "a");
    return transcript_file != nullptr;
}

void transcript_close()
{
    if (transcript_file)
        std::fclose(transcript_file);
    transcript_file = nullptr;
}

void transcript_line(const char *kind, const char *text)
{
    if (!transcript_file)
        return;
    if (text) {
        // An answer or a message that echoes one may hold Escape or other
        // keys that have no printable form: they are written as a key
        // script would give them.
        std::string line;
        for (const unsigned char *c = (const unsigned char *)text; *c; c++)
            append_key_notation(line, *c);
        std::fprintf(transcript_file, "%s: %s\n", kind, line.c_str());
    } else
        std::fprintf(transcript_file, "%s\n", kind);
    std::fflush(transcript_file);
}
