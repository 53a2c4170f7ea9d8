// The one-line editor's model: the answer buffer, its count and the
// non-empty flag, advanced one key at a time. Drawing is the prompt line's.
#pragma once

constexpr int MAX_ANSWER = 80;

struct LineEditor {
    char buffer[MAX_ANSWER + 1] = {};
    int count = 0;
    int max_len = 1;
    int non_empty = 1;       // what read_prompt returns
    int started = 0;         // the first key has been seen
    int skip_scan_code = 0;  // the key after a NUL is a scan code, discarded
    int take_extended = 0;   // 1: an extended key ends the input instead
    int extended = 0;        // the scan code that ended it, else 0
    int escape_ends = 0;     // 1: Escape ends the input, the answer then empty
    int escaped = 0;         // it ended so (the buffer keeps what was typed)
    int done = 0;
};

enum EditAction { EDIT_NOTHING, EDIT_APPENDED, EDIT_REMOVED };

void line_editor_start(LineEditor &ed, int max_len);
// Feeds one key. On EDIT_REMOVED, *removed holds the erased character.
// ed.done is set when the input has ended: at Enter, at Escape when
// escape_ends is set, or with max_len 1 at the first key appended. Longer answers refuse keys
// beyond max_len.
EditAction line_editor_key(LineEditor &ed, int key, char *removed);
