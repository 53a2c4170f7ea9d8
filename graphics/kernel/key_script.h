// The key-script notation: text in, a list of key codes (mouse clicks and
// drags among them) and screenshot points out. Pure parsing; knows nothing of back-ends,
// the framebuffer or files.
#pragma once

#include <string>
#include <vector>

struct ScriptItem {
    int code = 0;      // key code 0..255; unused for a snap
    int busy = 0;      // N > 0: delivered only to a running computation's
                       // poll, the N-th one made while it is the next key
    std::string snap;  // non-empty: write the screen to this file here
    int click_x = -1;  // on the 0 that starts a click: its screen pixel
    int click_y = -1;
    int drag_x = -1;  // on the 0 that starts a drag: where it ends
    int drag_y = -1;
};

// Appends key code (1..255, not an extended key's scan code) to out in the
// notation: a printable character as itself (Latin-1 as UTF-8), a named key
// as <Name>, any other code as <Key N>.
void append_key_notation(std::string &out, int code);
// Appends the extended key of scan code `scan` (the code after the 0) to out
// as a key script writes it: <F5>, <Home>, or a mouse event with its screen
// positions, <Click X Y>, <RightClick X Y>, <Drag X1 Y1 X2 Y2>; a code no
// key script names appends nothing.
void append_extended_notation(std::string &out, int scan, int x, int y, int x2, int y2);

// Parses a whole key script. name is the file's name for messages. Returns
// 1 and the items, or 0 with one line "name:line: ..." in error naming the
// offending token.
int parse_key_script(const std::string &text, const std::string &name,
                     std::vector<ScriptItem> &items, std::string &error);
