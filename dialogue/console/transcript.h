// Optional transcript of every exchange on the PromptLine, one line each.
#pragma once

// Opens (appending) the transcript file; 0 when it cannot be opened or is
// not a regular file (a FIFO would block, a device lose the lines).
int transcript_open(const char *path);
// Closes it: 0 when a line could not be written (a full disk), else 1.
int transcript_close();
// Writes "kind: text\n" when a transcript is open ("computing" alone when text is null).
void transcript_line(const char *kind, const char *text);
