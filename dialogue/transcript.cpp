// The optional transcript file of the PromptLine: "kind: text" lines,
// flushed at once so that a run that ends abruptly keeps what it said.
#include "dialogue/transcript.h"

#include <cstdio>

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
    if (text)
        std::fprintf(transcript_file, "%s: %s\n", kind, text);
    else
        std::fprintf(transcript_file, "%s\n", kind);
    std::fflush(transcript_file);
}
