// The headless back-end: keys from a key script, screenshots at its <Snap>
// points, pauses that take no time. No SDL here: a window, when given, is
// just another Backend that frames and pauses are handed to.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "graphics/kernel/backend.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/key_script.h"

namespace {

int snap_failed = 0;  // a <Snap> could not be written
// No key script is this long; /dev/zero given for one would fill the memory.
constexpr size_t KEY_SCRIPT_LIMIT = 16u << 20;

class ScriptBackend : public Backend {
public:
    ScriptBackend(std::vector<ScriptItem> items, Backend *window)
        : items_(std::move(items)), window_(window)
    {
        never_waiting = !window_ && items_.empty();
    }
    ~ScriptBackend() override { delete window_; }

    int read_key() override
    {
        if (window_) {
            watch_window();
            window_->pause(0);  // shows the frame the next key will change
        }
        if (window_closed_)
            return KEY_NONE;
        take_snaps();
        if (next_ >= items_.size())
            return KEY_NONE;
        polls_ = 0;
        const ScriptItem &item = items_[next_++];
        never_waiting = !window_ && next_ >= items_.size();
        if (item.click_x >= 0) {
            click_x = item.click_x;
            click_y = item.click_y;
            drag_x = item.drag_x;
            drag_y = item.drag_y;
        }
        return item.code;
    }

    // Only a Busy key is visible here: keys meant for a later prompt must
    // not be swallowed by a computation's abort check. A <Busy N> key shows
    // at the N-th poll, and stays waiting until it is read.
    int key_waiting() override
    {
        // Polled after every block of a computation: the common answer first.
        if (!window_ && next_ >= items_.size())
            return 0;
        if (window_ && window_->key_waiting())
            watch_window();
        if (window_closed_)
            return 1;
        size_t k = next_;
        while (k < items_.size() && !items_[k].snap.empty())
            k++;
        if (k >= items_.size() || !items_[k].busy)
            return 0;
        if (polls_ < items_[k].busy)
            polls_++;
        if (polls_ < items_[k].busy)
            return 0;
        take_snaps();
        return 1;
    }

    void pause(int ms) override
    {
        if (window_)
            window_->pause(ms);
    }

private:
    // Writes the screen for every <Snap> before the next key.
    void take_snaps()
    {
        while (next_ < items_.size() && !items_[next_].snap.empty()) {
            const std::string &path = items_[next_++].snap;
            if (!gk_write_png(path.c_str())) {
                std::fprintf(stderr, "kalivo: cannot write the screen to %s\n", path.c_str());
                snap_failed = 1;
            }
        }
    }

    // Keys typed into the window are not part of the script and are dropped;
    // closing the window ends the run like the end of the keys.
    void watch_window()
    {
        while (!window_closed_ && window_->key_waiting())
            if (window_->read_key() == KEY_NONE)
                window_closed_ = 1;
    }

    std::vector<ScriptItem> items_;
    size_t next_ = 0;  // the next item to deliver
    int polls_ = 0;    // polls made while the next key is a Busy one
    Backend *window_;  // owned; may be null
    int window_closed_ = 0;
};

// The whole file, or standard input for "-". 0 with a message when unreadable.
int read_script_text(const char *path, std::string &text)
{
    int from_stdin = std::strcmp(path, "-") == 0;
    std::FILE *f = from_stdin ? stdin : std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "kalivo: cannot read the key file %s: %s\n", path,
                     std::strerror(errno));
        return 0;
    }
    char chunk[4096];
    size_t n;
    while (text.size() <= KEY_SCRIPT_LIMIT && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    int failed = std::ferror(f);
    int saved_errno = errno;
    if (!from_stdin)
        std::fclose(f);
    if (text.size() > KEY_SCRIPT_LIMIT) {
        std::fprintf(stderr, "kalivo: the key file %s is longer than %zu bytes\n", path,
                     KEY_SCRIPT_LIMIT);
        return 0;
    }
    if (failed) {
        std::fprintf(stderr, "kalivo: cannot read the key file %s: %s\n", path,
                     std::strerror(saved_errno));
        return 0;
    }
    return 1;
}

}  // namespace

int script_snap_failed()
{
    return snap_failed;
}

Backend *make_script_backend(const char *path, Backend *window)
{
    snap_failed = 0;
    std::string text;
    if (!read_script_text(path, text))
        return nullptr;
    std::vector<ScriptItem> items;
    std::string error;
    std::string name = std::strcmp(path, "-") == 0 ? "standard input" : path;
    if (!parse_key_script(text, name, items, error)) {
        std::fprintf(stderr, "kalivo: %s\n", error.c_str());
        return nullptr;
    }
    return new ScriptBackend(std::move(items), window);
}
