// Optional transcript of every exchange on the PromptLine, one line each.
#pragma once

// Opens (appending) the transcript file; 0 when it cannot be opened.
int transcript_open(const char *path);
void transcript_close();
// Writes "kind: text\n" when a transcript is open ("computing" alone when text is null).
void transcript_line(const char *kind, const char *text);
