// The window back-end: shows the framebuffer in a resizable SDL2 window at
// the 4:3 shape of the original display and turns SDL events (mouse clicks
// among them) into console key codes. The only file of the program that sees
// an SDL type.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/kernel/gk.h"
#include "graphics/kernel/key_codes.h"
#include "graphics/kernel/platform/sdl_backend.h"

namespace {

// The original display showed its 350 rows on a 4:3 tube: 640 x 350 pixels
// are stretched onto a logical 640 x 480 picture, letterboxed by SDL.
constexpr int SHOWN_HEIGHT = 480;
constexpr long POLL_MS = 4;      // at most one window-system poll this often
constexpr long FRAME_MS = 16;    // about 60 frames a second
constexpr long BUSY_SHARE = 10;  // a computation spends at most 1/10 of its time on frames
constexpr long IDLE_WAIT_MS = 500;
// A left press let go this many pixels or more away (either way) is a drag.
constexpr int QUEUE_SIZE = 128;  // type-ahead; keys beyond it are dropped

struct KeyMapping {
    SDL_Keycode sdl;
    int code;      // the key, or its scan code when extended
    int extended;  // 1: delivered as 0, then code
};

// Keys that do not arrive as text. Printable characters come from text
// input instead, so that shift and the keyboard layout are right.
const KeyMapping KEY_TABLE[] = {
#define NAMED_KEY(script, dom, sdl, code, extended, dom_code) {sdl, code, extended},
#include "graphics/kernel/named_keys.def"
#undef NAMED_KEY
};

long now_us()
{
    using namespace std::chrono;
    return (long)duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

long now_ms()
{
    return now_us() / 1000;
}

class SdlBackend : public Backend {
public:
    SdlBackend(SDL_Window *window, SDL_Renderer *renderer, SDL_Texture *texture)
        : window_(window), renderer_(renderer), texture_(texture),
          pixels_(new uint32_t[GK_WIDTH * GK_HEIGHT])
    {
        last_poll_ = now_ms();
        last_present_ = last_poll_ - FRAME_MS;
    }

    ~SdlBackend() override
    {
        delete[] pixels_;
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    int read_key() override
    {
        restart_ticks();
        for (;;) {
            if (closed_)
                return KEY_NONE;
            if (queued_ > 0)
                return pop_key();
            long now = now_ms();
            pump(now, FRAME_MS);
            if (closed_ || queued_ > 0)
                continue;
            long wait = frame_pending() ? FRAME_MS - (now - last_present_) : IDLE_WAIT_MS;
            wait_event(wait);
        }
    }

    int key_waiting() override
    {
        if (closed_ || queued_ > 0)
            return 1;
        tick();
        return closed_ || queued_ > 0;
    }

    void pause(int ms) override
    {
        restart_ticks();
        long deadline = now_ms() + (ms > 0 ? ms : 0);
        while (!closed_) {
            long now = now_ms();
            pump(now, FRAME_MS);
            if (now >= deadline)
                break;
            long wait = deadline - now;
            if (frame_pending() && FRAME_MS - (now - last_present_) < wait)
                wait = FRAME_MS - (now - last_present_);
            wait_event(wait);
        }
    }

private:
    int frame_pending() const { return exposed_ || gk_frame_serial != shown_serial_; }

    // Frame interval while a computation runs: slow renderers (software, a
    // remote display) get fewer frames so that drawing never dominates a run.
    long busy_frame_ms() const
    {
        long ms = draw_cost_us_ * BUSY_SHARE / 1000;
        return ms > FRAME_MS ? ms : FRAME_MS;
    }

    // A computation calls key_waiting (and maybe present) once per step, so
    // most calls only count down. The clock is read every stride_ calls, the
    // stride chosen from the last interval's call rate so that the clock is
    // read a few times per poll interval whatever a step costs.
    void tick()
    {
        if (--countdown_ > 0)
            return;
        calls_since_poll_ += stride_;
        long now = now_ms();
        long elapsed = now - last_poll_;
        if (elapsed >= POLL_MS) {
            long per_check = calls_since_poll_ * POLL_MS / elapsed / 4;
            stride_ = per_check < 1 ? 1 : per_check > 4096 ? 4096 : per_check;
            calls_since_poll_ = 0;
            pump(now, busy_frame_ms());
        }
        countdown_ = stride_;
    }

    // Waiting for a key or a pause ends a computation: the next one starts
    // by reading the clock every call until its own rate is known.
    void restart_ticks()
    {
        countdown_ = stride_ = 1;
        calls_since_poll_ = 0;
    }

    // Handles every queued event, then shows the frame if one is due.
    void pump(long now, long frame_ms)
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handle(e);
        last_poll_ = now;
        if (frame_pending() && now - last_present_ >= frame_ms)
            draw(now);
    }

    void wait_event(long ms)
    {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, (int)(ms < 1 ? 1 : ms)))
            handle(e);
    }

    void handle(const SDL_Event &e)
    {
        switch (e.type) {
        case SDL_QUIT: close_window(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                close_window();
            else
                exposed_ = 1;  // resized, exposed, restored: show the frame again
            break;
        case SDL_KEYDOWN: key_down(e.key.keysym.sym); break;
        case SDL_TEXTINPUT: text_input(e.text.text); break;
        case SDL_MOUSEBUTTONDOWN: mouse_down(e.button); break;
        case SDL_MOUSEBUTTONUP: mouse_up(e.button); break;
        default: break;
        }
    }

    void key_down(SDL_Keycode sym)
    {
        for (const KeyMapping &m : KEY_TABLE) {
            if (m.sdl != sym || m.sdl == SDLK_UNKNOWN)  // a row with no SDL key
                continue;
            if (m.extended) {
                if (queued_ + 2 <= QUEUE_SIZE) {
                    push_key(0);
                    push_key(m.code);
                }
            } else if (queued_ < QUEUE_SIZE) {
                push_key(m.code);
            }
            return;
        }
    }

    // A right click on the picture, at its screen pixel, when pressed; the
    // left button when let go: a click where it was pressed, a drag from
    // there when it moved. Mouse positions arrive in the 640 x 480 logical
    // picture (SDL undoes the window's scaling); presses on the letterbox
    // bars are dropped, and a drag's end is kept on the picture.
    void mouse_down(const SDL_MouseButtonEvent &b)
    {
        if (b.x < 0 || b.x >= GK_WIDTH || b.y < 0 || b.y >= SHOWN_HEIGHT)
            return;
        const int y = b.y * GK_HEIGHT / SHOWN_HEIGHT;
        if (b.button == SDL_BUTTON_LEFT) {
            pressed_ = 1;
            press_x_ = b.x;
            press_y_ = y;
        } else if (b.button == SDL_BUTTON_RIGHT && queued_ + 2 <= QUEUE_SIZE) {
            push_key(0, b.x, y);
            push_key(SCAN_RIGHT_CLICK);
        }
    }

    void mouse_up(const SDL_MouseButtonEvent &b)
    {
        if (b.button != SDL_BUTTON_LEFT || !pressed_)
            return;
        pressed_ = 0;
        const int x = b.x < 0 ? 0 : b.x >= GK_WIDTH ? GK_WIDTH - 1 : b.x;
        const int shown_y = b.y < 0 ? 0 : b.y >= SHOWN_HEIGHT ? SHOWN_HEIGHT - 1 : b.y;
        const int y = shown_y * GK_HEIGHT / SHOWN_HEIGHT;
        if (queued_ + 2 > QUEUE_SIZE)
            return;
        const bool moved = is_drag(press_x_, press_y_, x, y);
        push_key(0, press_x_, press_y_, moved ? x : -1, y);
        push_key(moved ? SCAN_DRAG : SCAN_CLICK);
    }

    // UTF-8 text: the printable Latin-1 characters the font can show.
    void text_input(const char *text)
    {
        const unsigned char *s = (const unsigned char *)text;
        while (*s) {
            long cp = *s++;
            if (cp >= 0x80 && cp < 0xC0)
                continue;  // a stray continuation byte
            int more = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
            cp &= more ? 0x3F >> more : 0xFF;
            for (; more > 0 && (*s & 0xC0) == 0x80; more--)
                cp = (cp << 6) | (*s++ & 0x3F);
            int printable = (cp >= 32 && cp < 127) || (cp >= 160 && cp <= 255);
            if (more == 0 && printable && queued_ < QUEUE_SIZE)
                push_key((int)cp);
        }
    }

    // x, y: the screen pixel of a click, on the 0 that starts its pair;
    // end_x, end_y: where a drag ended.
    void push_key(int code, int x = -1, int y = -1, int end_x = -1, int end_y = -1)
    {
        QueuedKey &k = queue_[(head_ + queued_) % QUEUE_SIZE];
        k.code = code;
        k.x = x;
        k.y = y;
        k.end_x = end_x;
        k.end_y = end_y;
        queued_++;
    }

    int pop_key()
    {
        const QueuedKey &k = queue_[head_];
        if (k.x >= 0) {
            click_x = k.x;
            click_y = k.y;
            drag_x = k.end_x;
            drag_y = k.end_y;
        }
        head_ = (head_ + 1) % QUEUE_SIZE;
        queued_--;
        return k.code;
    }

    void close_window()
    {
        closed_ = 1;
        SDL_HideWindow(window_);
    }

    void draw(long now)
    {
        long start_us = now_us();
        shown_serial_ = gk_frame_serial;
        exposed_ = 0;
        gk_screen_rgb(pixels_);
        SDL_UpdateTexture(texture_, nullptr, pixels_, GK_WIDTH * (int)sizeof(uint32_t));
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        last_present_ = now;
        draw_cost_us_ = (3 * draw_cost_us_ + (now_us() - start_us)) / 4;
    }

    SDL_Window *window_;
    SDL_Renderer *renderer_;
    SDL_Texture *texture_;
    uint32_t *pixels_;  // 0xRRGGBB copy of the framebuffer for the texture
    uint32_t shown_serial_ = 0;
    int exposed_ = 1;  // the window needs the frame again
    int closed_ = 0;
    long last_poll_ = 0;  // ms, steady clock
    long last_present_ = 0;
    long draw_cost_us_ = 0;  // running average of one frame's drawing time
    long countdown_ = 1;     // calls until the next clock read
    long stride_ = 1;
    long calls_since_poll_ = 0;
    struct QueuedKey {
        int code;
        int x, y;          // a click's screen pixel, else -1
        int end_x, end_y;  // a drag's end
    };
    int pressed_ = 0;  // the left button is down, pressed at:
    int press_x_ = 0, press_y_ = 0;
    QueuedKey queue_[QUEUE_SIZE] = {};
    int head_ = 0;
    int queued_ = 0;
};

int no_display(const char *why)
{
    std::fprintf(stderr, "kalivo: no display can be reached (%s)\n", why);
    return 0;
}

// Starting scale from the display driver file, reduced until the window
// fits the screen.
int starting_scale()
{
    int scale = gk_window_scale < 1 ? 1 : gk_window_scale > 8 ? 8 : gk_window_scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        while (scale > 1 && (GK_WIDTH * scale > usable.w || SHOWN_HEIGHT * scale > usable.h))
            scale--;
    return scale;
}

}  // namespace

Backend *make_sdl_backend()
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        no_display(SDL_GetError());
        return nullptr;
    }
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        no_display(driver ? "SDL chose its offscreen driver" : "no video driver");
        SDL_Quit();
        return nullptr;
    }
    int scale = starting_scale();
    SDL_Window *window =
        SDL_CreateWindow("KALIVO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, GK_WIDTH * scale,
                         SHOWN_HEIGHT * scale, SDL_WINDOW_RESIZABLE);
    SDL_Renderer *renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (window && !renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture *texture = renderer
                               ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                   SDL_TEXTUREACCESS_STREAMING, GK_WIDTH, GK_HEIGHT)
                               : nullptr;
    if (!texture) {
        no_display(SDL_GetError());
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_RenderSetLogicalSize(renderer, GK_WIDTH, SHOWN_HEIGHT);
    // Never smaller than one picture pixel per pixel: a lower scale drops lines.
    SDL_SetWindowMinimumSize(window, GK_WIDTH, SHOWN_HEIGHT);
    SDL_StartTextInput();
    return new SdlBackend(window, renderer, texture);
}
