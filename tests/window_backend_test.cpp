// The window back-end: refusing SDL's no-display drivers, and, when a display
// is reachable, key translation, type-ahead, live pauses and closing. Tests
// that need a display skip without one; SDL events are injected directly.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/kernel/gk.h"
#include "graphics/kernel/platform/sdl_backend.h"

namespace {

// Sets SDL_VIDEODRIVER for one scope and puts the old value back.
class VideoDriver {
public:
    explicit VideoDriver(const char *name)
    {
        const char *old = std::getenv("SDL_VIDEODRIVER");
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        setenv("SDL_VIDEODRIVER", name, 1);
    }
    ~VideoDriver()
    {
        if (had_)
            setenv("SDL_VIDEODRIVER", old_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }

private:
    int had_ = 0;
    std::string old_;
};

TEST(WindowBackend, OffscreenDriversCountAsNoDisplay)
{
    for (const char *driver : {"dummy", "offscreen"}) {
        VideoDriver forced(driver);
        testing::internal::CaptureStderr();
        Backend *b = make_sdl_backend();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(b, nullptr) << driver;
        delete b;
        EXPECT_NE(err.find("no display"), std::string::npos) << driver << ": " << err;
    }
}

int display_reachable()
{
    const char *driver = std::getenv("SDL_VIDEODRIVER");
    if (driver)
        return std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

class OpenWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!display_reachable())
            GTEST_SKIP() << "no display";
        gk_reset();
        window = make_sdl_backend();
        // A display named in the environment but not answering is no display.
        if (!window)
            GTEST_SKIP() << "the display does not answer";
    }
    void TearDown() override { delete window; }

    static void key_down(SDL_Keycode sym)
    {
        SDL_Event e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
    static void text(const char *utf8)
    {
        SDL_Event e = {};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    static void close_request()
    {
        SDL_Event e = {};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    // A mouse button pressed at logical picture pixel (x, y) of the 640 x 480
    // picture, placed in the window as SDL letterboxes it.
    static void mouse_event(Uint32 type, Uint8 button, int x, int y)
    {
        SDL_Window *w = kalivo_window();
        ASSERT_NE(w, nullptr);
        int width = 0, height = 0;
        SDL_GetWindowSize(w, &width, &height);
        double scale = std::min(width / 640.0, height / 480.0);
        SDL_Event e = {};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(w);
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = (int)((width - 640 * scale) / 2 + (x + 0.5) * scale);
        e.button.y = (int)((height - 480 * scale) / 2 + (y + 0.5) * scale);
        SDL_PushEvent(&e);
    }

    // A button pressed at (x, y) and let go at (to_x, to_y) of the shown picture.
    static void mouse_press(Uint8 button, int x, int y, int to_x, int to_y)
    {
        mouse_event(SDL_MOUSEBUTTONDOWN, button, x, y);
        mouse_event(SDL_MOUSEBUTTONUP, button, to_x, to_y);
    }

    static void mouse_down(Uint8 button, int x, int y) { mouse_press(button, x, y, x, y); }
    // The newest window titled KALIVO.
    static SDL_Window *kalivo_window()
    {
        SDL_Window *found = nullptr;
        for (Uint32 id = 1; id < 1000; id++) {
            SDL_Window *w = SDL_GetWindowFromID(id);
            if (w && std::strcmp(SDL_GetWindowTitle(w), "KALIVO") == 0)
                found = w;
        }
        return found;
    }
    // Polls like a computation until a key shows up (or a second passes).
    int poll_until_waiting()
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < end)
            if (window->key_waiting())
                return 1;
        return 0;
    }

    Backend *window = nullptr;
};

struct Translation {
    SDL_Keycode sym;
    const char *text;  // text input instead, when not null
    std::vector<int> codes;
};

TEST_F(OpenWindow, TranslatesKeysIntoConsoleCodes)
{
    const Translation cases[] = {
        {SDLK_RETURN, nullptr, {13}},
        {SDLK_KP_ENTER, nullptr, {13}},
        {SDLK_ESCAPE, nullptr, {27}},
        {SDLK_BACKSPACE, nullptr, {8}},
        {SDLK_TAB, nullptr, {9}},
        {SDLK_UP, nullptr, {0, 72}},
        {SDLK_DOWN, nullptr, {0, 80}},
        {SDLK_LEFT, nullptr, {0, 75}},
        {SDLK_RIGHT, nullptr, {0, 77}},
        {SDLK_HOME, nullptr, {0, 71}},
        {SDLK_END, nullptr, {0, 79}},
        {SDLK_PAGEUP, nullptr, {0, 73}},
        {SDLK_PAGEDOWN, nullptr, {0, 81}},
        {SDLK_INSERT, nullptr, {0, 82}},
        {SDLK_DELETE, nullptr, {0, 83}},
        {SDLK_F1, nullptr, {0, 59}},
        {SDLK_F10, nullptr, {0, 68}},
        {0, "A", {'A'}},
        {0, "%", {'%'}},
        {0, "\xc3\xa9", {0xE9}},
        {0, "ab", {'a', 'b'}},
    };
    for (const Translation &c : cases) {
        if (c.text)
            text(c.text);
        else
            key_down(c.sym);
        // A printable key arrives as text, not as its key-down event.
        key_down(SDLK_a);
        key_down(SDLK_LSHIFT);
        key_down(SDLK_F9);  // end mark: 0, 67
        std::vector<int> got;
        while (got.size() < 20) {
            got.push_back(window->read_key());
            size_t n = got.size();
            if (n >= 2 && got[n - 2] == 0 && got[n - 1] == 67)
                break;
        }
        got.resize(got.size() - 2);
        EXPECT_EQ(got, c.codes) << (c.text ? c.text : SDL_GetKeyName(c.sym));
    }
}

// Clicks come as 0 and the button's code, at the screen pixel under the
// mouse: the picture's 480 shown rows are the screen's 350.
TEST_F(OpenWindow, ClicksArriveAtTheirScreenPixel)
{
    mouse_down(SDL_BUTTON_LEFT, 100, 240);
    mouse_down(SDL_BUTTON_MIDDLE, 5, 5);
    mouse_down(SDL_BUTTON_RIGHT, 639, 479);
    key_down(SDLK_ESCAPE);
    EXPECT_EQ(window->read_key(), 0);
    EXPECT_EQ(window->click_x, 100);
    EXPECT_EQ(window->click_y, 175);
    EXPECT_EQ(window->read_key(), 240);
    EXPECT_EQ(window->read_key(), 0);
    EXPECT_EQ(window->click_x, 639);
    EXPECT_EQ(window->click_y, 349);
    EXPECT_EQ(window->read_key(), 241);
    EXPECT_EQ(window->read_key(), 27) << "the middle button is no key";
}

// A left press let go elsewhere is a drag (0, 242) from the press to the
// release; one let go within two pixels stays a click at the press.
TEST_F(OpenWindow, LeftDragsArriveWithBothEnds)
{
    struct Case {
        int x, y, to_x, to_y;
        int code, end_x, end_y;  // end: screen pixel of the release
    };
    const Case cases[] = {
        {100, 240, 300, 400, 242, 300, 291},
        {300, 400, 100, 240, 242, 100, 175},
        {100, 240, 102, 241, 240, -1, -1},
        {10, 10, 700, 500, 242, 639, 349},  // let go off the picture: its edge
    };
    for (const Case &c : cases) {
        mouse_press(SDL_BUTTON_LEFT, c.x, c.y, c.to_x, c.to_y);
        key_down(SDLK_ESCAPE);
        EXPECT_EQ(window->read_key(), 0);
        EXPECT_EQ(window->click_x, c.x);
        EXPECT_EQ(window->click_y, c.y * 350 / 480);
        const int code = window->read_key();
        EXPECT_EQ(code, c.code) << c.to_x << " " << c.to_y;
        if (code == 242) {
            EXPECT_EQ(window->drag_x, c.end_x);
            EXPECT_EQ(window->drag_y, c.end_y);
        }
        EXPECT_EQ(window->read_key(), 27);
    }
}

TEST_F(OpenWindow, UnshowableTextIsDropped)
{
    text("\xe2\x82\xac");  // the euro sign has no Latin-1 code
    key_down(SDLK_ESCAPE);
    EXPECT_EQ(window->read_key(), 27);
}

// Keys typed during a pause wait their turn, in order.
TEST_F(OpenWindow, KeepsTypeAheadThroughAPause)
{
    text("x");
    key_down(SDLK_F2);
    auto start = std::chrono::steady_clock::now();
    window->pause(60);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    EXPECT_GE(ms, 59);
    EXPECT_LT(ms, 1000);
    ASSERT_EQ(poll_until_waiting(), 1);
    EXPECT_EQ(window->key_waiting(), 1) << "key_waiting consumed the key";
    EXPECT_EQ(window->read_key(), 'x');
    EXPECT_EQ(window->read_key(), 0);
    EXPECT_EQ(window->read_key(), 60);
    EXPECT_EQ(window->key_waiting(), 0);
}

TEST_F(OpenWindow, ClosingEndsTheKeysAndAPause)
{
    text("q");
    close_request();
    ASSERT_EQ(poll_until_waiting(), 1);
    auto start = std::chrono::steady_clock::now();
    window->pause(2000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(window->key_waiting(), 1);
    EXPECT_EQ(window->read_key(), KEY_NONE);
    EXPECT_EQ(window->read_key(), KEY_NONE);
}

}  // namespace
