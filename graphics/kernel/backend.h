// The one small interface between the program and where its frames and keys
// come from: an SDL2 window or a headless run driven by a key script. The
// program makes no back-end itself: main hands it the window maker at start-up
// (kalivo_run), so the core library links no platform library. Nothing
// outside the window back-end sees an SDL type.
//
// When frames appear: the program only draws into the framebuffer. A frame is
// shown while the program waits on the back-end, and only when the
// framebuffer changed (or the window needs it again): read_key shows it before
// and while it waits, pause while it waits, and key_waiting, which a
// computation calls every step, at most about 60 times a second (fewer when
// drawing is slow). There is no separate present call.
#pragma once

// Key codes are the console's (graphics/kernel/key_codes.h): ASCII, and
// extended keys as 0 followed by the scan code (two separate reads).
#include "graphics/kernel/key_codes.h"

struct Backend {
    virtual ~Backend() = default;
    // Blocks until a key comes; KEY_NONE when none will ever come.
    virtual int read_key() = 0;
    // 1 when a key is waiting; does not consume it. Cheap enough to call every step.
    virtual int key_waiting() = 0;
    // Waits about ms milliseconds, staying live (window events, type-ahead kept).
    virtual void pause(int ms) = 0;

    // Screen pixel (0..639, 0..349) of the last click that read_key handed
    // out: a back-end sets it when it returns the 0 that starts the click's
    // pair (0, SCAN_CLICK or SCAN_RIGHT_CLICK).
    int click_x = 0, click_y = 0;
    // Set while key_waiting answers 0 and will until the next read_key: a
    // poll then need not call it.
    bool never_waiting = false;
    // Where the button was let go, for a drag (0, SCAN_DRAG): set with the
    // click position on the 0 that starts the pair.
    int drag_x = 0, drag_y = 0;
};

// The back-end in use; the program sets it once before start-up.
extern Backend *current_backend;

// Makes a window back-end, or returns nullptr with a message on stderr when
// no display can be reached. Called after gk_load_device_driver, whose
// gk_window_scale is the window's starting size. Closing the window:
// key_waiting returns 1 and read_key KEY_NONE from then on.
using WindowMaker = Backend *(*)();

// A headless back-end that reads its keys from a key script (path, or "-"
// for standard input). nullptr with one line on stderr when the file cannot
// be read or names an unknown key. With a window, frames go there too and
// pauses take their time; the script back-end then owns the window (on
// nullptr the caller still does), drops keys typed into it, and ends its
// keys when it is closed.
Backend *make_script_backend(const char *path, Backend *window);
// 1 when a <Snap> of the key script could not be written (the run then
// ends with status 2, as for a screenshot).
int script_snap_failed();
