// The console's key codes that the back-ends produce: control characters
// and the scan codes that follow a 0 for extended keys. No dependencies.
// The named keys' codes for each back-end are in named_keys.def.
#pragma once

constexpr int KEY_NONE = -1;  // no more keys: script used up or window closed

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;

// Scan codes, delivered as 0 then the code.
constexpr int SCAN_F1 = 59;  // F1..F10 are 59..68
constexpr int SCAN_F3 = 61;
constexpr int SCAN_F5 = 63;
constexpr int SCAN_F8 = 66;
constexpr int SCAN_HOME = 71;
constexpr int SCAN_UP = 72;
constexpr int SCAN_PGUP = 73;
constexpr int SCAN_LEFT = 75;
constexpr int SCAN_RIGHT = 77;
constexpr int SCAN_END = 79;
constexpr int SCAN_DOWN = 80;
constexpr int SCAN_PGDN = 81;
constexpr int SCAN_INS = 82;
constexpr int SCAN_DEL = 83;
// Mouse buttons, delivered like extended keys (0, then the code); the
// back-end keeps where the click was (kb_click_position).
constexpr int SCAN_CLICK = 240;
constexpr int SCAN_RIGHT_CLICK = 241;
// A drag with the left button: pressed at the click position, let go at the
// drag end (kb_drag_end). A press let go where it started is a click.
constexpr int SCAN_DRAG = 242;
// Requests of the browser page at "Make a choice: " (ORDER PAGE REQUEST,
// page.js), delivered like extended keys; no key of a keyboard makes them.
constexpr int SCAN_EXPORT_EQUATIONS = 243;
constexpr int SCAN_IMPORT_EQUATIONS = 244;
// A press let go fewer pixels than this away in both directions is a click.
constexpr int DRAG_PIXELS = 3;
// 1 when a left press at (x1, y1) let go at (x2, y2) is a drag, not a click.
inline bool is_drag(int x1, int y1, int x2, int y2)
{
    return x2 - x1 >= DRAG_PIXELS || x1 - x2 >= DRAG_PIXELS || y2 - y1 >= DRAG_PIXELS ||
           y1 - y2 >= DRAG_PIXELS;
}
