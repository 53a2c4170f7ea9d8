// The line editor's model: which keys end, edit or are ignored. Knows
// nothing of the screen or of where keys come from.
#include "dialogue/console/line_editor.h"

#include "graphics/kernel/key_codes.h"

void line_editor_start(LineEditor &ed, int max_len)
{
    ed = LineEditor();
    if (max_len < 1)
        max_len = 1;
    if (max_len > MAX_ANSWER)
        max_len = MAX_ANSWER;
    ed.max_len = max_len;
}

EditAction line_editor_key(LineEditor &ed, int key, char *removed)
{
    if (ed.done)
        return EDIT_NOTHING;
    if (ed.skip_scan_code) {
        ed.skip_scan_code = 0;
        if (ed.take_extended) {
            ed.extended = key;
            ed.done = 1;
        }
        return EDIT_NOTHING;
    }
    if (key == KEY_ESC && ed.escape_ends) {
        ed.escaped = 1;
        ed.non_empty = 0;
        ed.done = 1;
        return EDIT_NOTHING;
    }
    if (!ed.started) {
        ed.started = 1;
        if (key == KEY_ENTER || key == 0 || key == KEY_BACKSPACE)
            ed.non_empty = 0;
    }
    if (key == KEY_ENTER) {
        ed.done = 1;
        return EDIT_NOTHING;
    }
    if (key == 0) {
        ed.skip_scan_code = 1;
        return EDIT_NOTHING;
    }
    if (key == KEY_BACKSPACE) {
        if (ed.count == 0)
            return EDIT_NOTHING;
        if (ed.count == 1)
            ed.non_empty = 0;
        ed.count--;
        *removed = ed.buffer[ed.count];
        ed.buffer[ed.count] = '\0';
        return EDIT_REMOVED;
    }
    // A longer answer ends only at Enter: keys past its room are refused,
    // so none of them can end it early or become the next answer.
    if (ed.count >= ed.max_len)
        return EDIT_NOTHING;
    ed.non_empty = 1;
    ed.buffer[ed.count++] = (char)key;
    ed.buffer[ed.count] = '\0';
    // A one-key answer (a menu choice, y/n, a letter) ends at its key.
    if (ed.max_len == 1)
        ed.done = 1;
    return EDIT_APPENDED;
}
