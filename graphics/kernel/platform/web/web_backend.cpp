// The page back-end of the browser build: frames go to the page's canvas and
// keys come from its keyboard, through the functions of library.js (a Web
// Worker blocking on a shared key ring, or the page's main thread yielding
// to the browser about every 16 ms). Under node there is no page: the
// factory returns nullptr and says so.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "graphics/kernel/gk.h"
#include "graphics/kernel/platform/web/web_backend.h"

extern "C" {
// 1 when a page shows the frames and sends the keys.
int kalivo_web_page();
// Shows the framebuffer (640 x 350 palette indices) in the palette's colours.
void kalivo_web_show(const uint8_t *pixels, const uint32_t *palette);
// Blocks until a key comes (extended keys as 0, then the scan code).
int kalivo_web_read_key();
// Number of keys waiting; lets the browser run when it is due.
int kalivo_web_poll();
// Waits ms milliseconds; keys typed meanwhile stay queued.
void kalivo_web_pause(int ms);
}

namespace {

// A click arrives as CLICK_AT + its screen pixel (y * 640 + x) in place of
// the 0 that starts its pair, a drag's end before it as DRAG_TO + its pixel
// (ORDER CLICK CODE, page.js).
constexpr int CLICK_AT = 0x10000;
constexpr int DRAG_TO = 0x20000;
constexpr double POLL_MS = 4;    // at most one poll of the page this often
constexpr double FRAME_MS = 16;  // about 60 frames a second

class PageBackend : public Backend {
public:
    int read_key() override
    {
        restart_ticks();
        present();
        waiting_ = 0;
        int key = kalivo_web_read_key();
        if (key >= DRAG_TO) {
            drag_x = (key - DRAG_TO) % GK_WIDTH;
            drag_y = (key - DRAG_TO) / GK_WIDTH;
            key = kalivo_web_read_key();
        }
        if (key < CLICK_AT)
            return key;
        click_x = (key - CLICK_AT) % GK_WIDTH;
        click_y = (key - CLICK_AT) / GK_WIDTH;
        return 0;
    }

    int key_waiting() override
    {
        if (waiting_ > 0)
            return 1;
        if (--countdown_ > 0)
            return 0;
        poll();
        return waiting_ > 0;
    }

    void pause(int ms) override
    {
        restart_ticks();
        present();
        kalivo_web_pause(ms);
    }

    // The last frame, for the end of the program.
    void show_last() { show(emscripten_get_now()); }

private:
    void present()
    {
        if (gk_frame_serial != shown_serial_)
            show(emscripten_get_now());
    }

    void show(double now)
    {
        shown_serial_ = gk_frame_serial;
        last_show_ = now;
        kalivo_web_show(&gk_framebuffer[0][0], gk_palette);
    }

    // A computation calls key_waiting once per step: the clock is read every
    // stride_ calls, the stride chosen so that it is read a few times per
    // poll interval whatever a step costs (as the window back-end does).
    void poll()
    {
        calls_ += stride_;
        double now = emscripten_get_now();
        double elapsed = now - last_poll_;
        if (elapsed >= POLL_MS) {
            double per_check = double(calls_) * POLL_MS / elapsed / 4;
            stride_ = per_check < 1 ? 1 : per_check > 4096 ? 4096 : long(per_check);
            calls_ = 0;
            last_poll_ = now;
            if (gk_frame_serial != shown_serial_ && now - last_show_ >= FRAME_MS)
                show(now);
            waiting_ = kalivo_web_poll();
        }
        countdown_ = stride_;
    }

    void restart_ticks()
    {
        countdown_ = stride_ = 1;
        calls_ = 0;
        last_poll_ = emscripten_get_now();
    }

    uint32_t shown_serial_ = ~0u;
    double last_show_ = 0, last_poll_ = 0;
    long countdown_ = 1, stride_ = 1, calls_ = 0;
    int waiting_ = 0;
};

PageBackend *page = nullptr;

void show_last_frame()
{
    if (page)
        page->show_last();
}

}  // namespace

Backend *make_page_backend()
{
    if (!kalivo_web_page()) {
        std::fprintf(stderr,
                     "kalivo: no display can be reached (no page: this is the node build)\n");
        return nullptr;
    }
    page = new PageBackend;
    std::atexit(show_last_frame);
    return page;
}
