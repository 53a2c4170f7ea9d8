// The key-script notation, the headless back-end that plays it, and the
// keyboard's end of keys.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/kernel/backend.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/key_script.h"
#include "graphics/kernel/keyboard.h"
#include "tests/support/kalivo_run.h"

namespace {

// A key cut down to the two numbers the tables below name: its code, and the <Busy> mark, where 0
// is a plain key and N the poll at which the key shows. A bare <Busy> counts as 1.
struct Key {
    int code;
    int busy;
};

// Leaves out the Snap items, known by their file name, so that a table row lists nothing but keys.
// Where a Snap stands among the keys is tested separately in SnapKeepsItsPlaceAndFileName.
std::vector<Key> keys_of(const std::vector<ScriptItem> &items)
{
    std::vector<Key> keys;
    for (const ScriptItem &item : items)
        if (item.snap.empty())
            keys.push_back({item.code, item.busy});
    return keys;
}

// Makes one string of the keys, so that a failed comparison prints both lists readably. A busy key
// gets a b behind its code: {27, 1} and {'y', 0} become "27b 121 ".
std::string describe(const std::vector<Key> &keys)
{
    std::string s;
    for (const Key &k : keys)
        s += std::to_string(k.code) + (k.busy ? "b " : " ");
    return s;
}

// A script and the codes it must give. An extended key takes two entries, a 0 and then its scan
// code, because the reader gets it in two reads.
struct NotationCase {
    const char *text;
    std::vector<Key> keys;
};

const NotationCase NOTATION_CASES[] = {
    {"", {}},
    {"aZ 9", {{'a', 0}, {'Z', 0}, {' ', 0}, {'9', 0}}},
    {"a\nb\n", {{'a', 0}, {13, 0}, {'b', 0}, {13, 0}}},
    {"a\r\nb\rc", {{'a', 0}, {13, 0}, {'b', 0}, {13, 0}, {'c', 0}}},
    {"<Enter><Esc><Bksp><Tab>", {{13, 0}, {27, 0}, {8, 0}, {9, 0}}},
    {"<Up><Down><Left><Right>",
     {{0, 0}, {72, 0}, {0, 0}, {80, 0}, {0, 0}, {75, 0}, {0, 0}, {77, 0}}},
    {"<Home><End><PgUp><PgDn>",
     {{0, 0}, {71, 0}, {0, 0}, {79, 0}, {0, 0}, {73, 0}, {0, 0}, {81, 0}}},
    {"<Ins><Del><F1><F10>", {{0, 0}, {82, 0}, {0, 0}, {83, 0}, {0, 0}, {59, 0}, {0, 0}, {68, 0}}},
    {"<F2><F5><F9>", {{0, 0}, {60, 0}, {0, 0}, {63, 0}, {0, 0}, {67, 0}}},
    {"<esc><F1>", {{27, 0}, {0, 0}, {59, 0}}},
    // <lt> is the only way to write '<'; '>' stands for itself.
    {"<lt>Esc>", {{'<', 0}, {'E', 0}, {'s', 0}, {'c', 0}, {'>', 0}}},
    {"a>b", {{'a', 0}, {'>', 0}, {'b', 0}}},
    // <Busy> marks exactly the next key, both codes of an extended one.
    {"<Busy>xy", {{'x', 1}, {'y', 0}}},
    {"<Busy><Esc>y", {{27, 1}, {'y', 0}}},
    {"<Busy><F3>y", {{0, 1}, {61, 1}, {'y', 0}}},
    {"<Busy>\nz", {{13, 1}, {'z', 0}}},
    {"<Busy><Snap s.png>x", {{'x', 1}}},
    {"x<Busy>", {{'x', 0}}},
    // <Busy N>: the key shows at the N-th poll; an extended key's scan code
    // at the poll right after its 0 is read.
    {"<Busy 3>xy", {{'x', 3}, {'y', 0}}},
    {"<busy 1><Esc>", {{27, 1}}},
    {"<Busy 250><F3>y", {{0, 250}, {61, 1}, {'y', 0}}},
    // <Key N> is the key of code N, for the codes that have no name.
    {"<Key 1><Key 27><Key 255><key 60>", {{1, 0}, {27, 0}, {255, 0}, {'<', 0}}},
    // A UTF-8 character is one key, its Latin-1 code.
    {"\xc3\xa9t\xc3\xa9", {{0xE9, 0}, {'t', 0}, {0xE9, 0}}},
    {"\xe9", {{0xE9, 0}}},
    // A click is an extended key: 0, then the button's code.
    {"<Click 10 20>", {{0, 0}, {240, 0}}},
    {"<rightclick  639 349 >x", {{0, 0}, {241, 0}, {'x', 0}}},
    {"<Busy><Click 0 0>y", {{0, 1}, {240, 1}, {'y', 0}}},
    // A drag too: 0, then 242.
    {"<Drag 1 2 300 200>", {{0, 0}, {242, 0}}},
    {"<Busy 3><drag 639 349 0 0>", {{0, 3}, {242, 1}}},
    // Let go where it started, or fewer than three pixels away, a drag is a
    // click, as in the window.
    {"<Drag 100 100 100 100>", {{0, 0}, {240, 0}}},
    {"<Drag 100 100 102 98>", {{0, 0}, {240, 0}}},
    {"<Drag 100 100 103 100>", {{0, 0}, {242, 0}}},
    {"<Drag 100 100 100 97>", {{0, 0}, {242, 0}}},
};

TEST(KeyScriptNotation, TurnsTextIntoKeyCodes)
{
    for (const NotationCase &c : NOTATION_CASES) {
        std::vector<ScriptItem> items;
        std::string error;
        // The parser returns 1 for success. ASSERT leaves the whole test here, since the items of
        // a refused script say nothing about the notation.
        ASSERT_EQ(parse_key_script(c.text, "k", items, error), 1) << c.text << ": " << error;
        EXPECT_EQ(describe(keys_of(items)), describe(c.keys)) << "script: " << c.text;
    }
}

// Every key code written in the notation reads back as that one key, and
// nothing but the printable characters stands for itself.
TEST(KeyScriptNotation, EveryKeyWrittenReadsBackAsItself)
{
    const std::pair<int, const char *> named[] = {
        {27, "<Esc>"},       {9, "<Tab>"},   {13, "<Enter>"},
        {8, "<Bksp>"},       {1, "<Key 1>"}, {127, "<Key 127>"},
        {0x85, "<Key 133>"}, {'a', "a"},     {0xE9, "\xc3\xa9"},
    };
    for (const auto &n : named) {
        std::string text;
        append_key_notation(text, n.first);
        EXPECT_EQ(text, n.second) << n.first;
    }
    for (int code = 1; code <= 255; code++) {
        if (code == '<' || code == '\r' || code == '\n')
            continue;  // '<' opens a name; line ends are Enter
        std::string text;
        append_key_notation(text, code);
        const bool printable = (code >= 0x20 && code < 0x7F) || code >= 0xA0;
        EXPECT_EQ(text.find_first_of(
                      "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0b\x0c\x0e\x0f"
                      "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x7f"),
                  std::string::npos)
            << code;
        EXPECT_EQ(text.size() == 1, printable && code < 0x80) << code;
        std::vector<ScriptItem> items;
        std::string error;
        ASSERT_EQ(parse_key_script(text, "k", items, error), 1) << code << ": " << error;
        ASSERT_EQ(items.size(), 1u) << code;
        EXPECT_EQ(items[0].code, code);
    }
}

TEST(KeyScriptNotation, SnapKeepsItsPlaceAndFileName)
{
    std::vector<ScriptItem> items;
    std::string error;
    // Blanks around the file name are dropped and those inside it stay, so "  my shot.png "
    // becomes "my shot.png". The Snaps are items in the same list as the keys, which is how they
    // keep their order.
    ASSERT_EQ(parse_key_script("a<Snap  my shot.png >b<snap x.png>", "k", items, error), 1);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].code, 'a');
    EXPECT_EQ(items[1].snap, "my shot.png");
    EXPECT_EQ(items[2].code, 'b');
    EXPECT_EQ(items[3].snap, "x.png");
}

struct BadCase {
    const char *text;
    const char *message;  // the whole error line
};

const BadCase BAD_CASES[] = {
    {"<Foo>", "keys:1: unknown key <Foo>"},
    {"ab\ncd\n<F11>x", "keys:3: unknown key <F11>"},
    {"<>", "keys:1: unknown key <>"},
    {"<Snap>", "keys:1: unknown key <Snap>"},
    {"<Snap   >", "keys:1: unknown key <Snap   >"},
    {"<Snapshot.png>", "keys:1: unknown key <Snapshot.png>"},
    {"a<Esc\n<Enter>", "keys:1: unterminated key name \"<Esc\""},
    {"x\n1 < 2", "keys:2: unterminated key name \"< 2\""},
    {"\xe2\x82\xac", "keys:1: no key for the character \"\xe2\x82\xac\""},
    {"<Busy 0>x", "keys:1: unknown key <Busy 0>"},
    {"<Busy x>", "keys:1: unknown key <Busy x>"},
    {"<Busy -2>x", "keys:1: unknown key <Busy -2>"},
    {"<Busy 3 >x", "keys:1: unknown key <Busy 3 >"},
    {"<Key 0>", "keys:1: unknown key <Key 0>"},
    {"<Key 256>", "keys:1: unknown key <Key 256>"},
    {"<Key>", "keys:1: unknown key <Key>"},
    {"<Click 640 0>", "keys:1: a click must lie on the screen (0..639, 0..349): <Click 640 0>"},
    {"<Click 0 350>", "keys:1: a click must lie on the screen (0..639, 0..349): <Click 0 350>"},
    {"<Click 99999999999999999999 1>",
     "keys:1: a click must lie on the screen (0..639, 0..349): <Click 99999999999999999999 1>"},
    {"<Click>", "keys:1: a click needs two pixel numbers: <Click>"},
    {"<Click 5>", "keys:1: a click needs two pixel numbers: <Click 5>"},
    {"<RightClick 1 -2>", "keys:1: a click needs two pixel numbers: <RightClick 1 -2>"},
    {"<Click 1 2 3>", "keys:1: a click needs two pixel numbers: <Click 1 2 3>"},
    {"<Click 1x 2>", "keys:1: a click needs two pixel numbers: <Click 1x 2>"},
    {"<Clicks 1 2>", "keys:1: unknown key <Clicks 1 2>"},
    {"<Drag 1 2 3>", "keys:1: a drag needs four pixel numbers: <Drag 1 2 3>"},
    {"<Drag 1 2 3 4 5>", "keys:1: a drag needs four pixel numbers: <Drag 1 2 3 4 5>"},
    {"<Drag 1 2 640 4>",
     "keys:1: a drag must lie on the screen (0..639, 0..349): <Drag 1 2 640 4>"},
    {"<Drag 1 350 3 4>",
     "keys:1: a drag must lie on the screen (0..639, 0..349): <Drag 1 350 3 4>"},
    {"<Dragged 1 2 3 4>", "keys:1: unknown key <Dragged 1 2 3 4>"},
};

TEST(KeyScriptNotation, RefusesWhatNamesNoKey)
{
    for (const BadCase &c : BAD_CASES) {
        std::vector<ScriptItem> items;
        std::string error;
        EXPECT_EQ(parse_key_script(c.text, "keys", items, error), 0) << c.text;
        EXPECT_EQ(error, c.message);
        // A refusal must leave no keys behind, even those read before the bad one: in
        // "ab\ncd\n<F11>x" six keys come before the error.
        EXPECT_TRUE(items.empty()) << c.text;
    }
}

// A key file on disk and the back-end that plays it.
class ScriptBackendTest : public ::testing::Test {
protected:
    // The graphics state is global and outlives a test, and the Snap tests compare pixels, so it
    // is reset before each one.
    void SetUp() override { gk_reset(); }
    // The fixture owns the back-end that load made. Deleting a null pointer is harmless, which
    // covers a refused script.
    void TearDown() override { delete backend; }

    // Writes the script to a file of its own and puts a back-end for it in place of the last one.
    // Gives null when the script is refused, so callers assert on the result before they use it.
    Backend *load(const std::string &keys, Backend *window = nullptr)
    {
        // Static, so the count runs on across the tests of the process and no two scripts get the
        // same file name.
        static int serial = 0;
        std::string path = test_temp_path("script" + std::to_string(++serial) + ".keys");
        // Binary mode keeps line ends as written. The stream is a temporary that closes at the end
        // of this statement, so the file is complete before the back-end opens it.
        std::ofstream(path, std::ios::binary) << keys;
        delete backend;
        backend = make_script_backend(path.c_str(), window);
        return backend;
    }

    std::vector<int> read_all()
    {
        std::vector<int> codes;
        // 0 is a valid code, the first half of an extended key, so the end is told by KEY_NONE and
        // not by zero. The limit of 100 keeps a back-end whose keys do not end from hanging the
        // test.
        for (int k; (k = backend->read_key()) != KEY_NONE && codes.size() < 100;)
            codes.push_back(k);
        return codes;
    }

    static std::string snap_path(const std::string &name) { return test_temp_path(name); }
    static int exists(const std::string &path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0;
    }

    Backend *backend = nullptr;
};

TEST_F(ScriptBackendTest, DeliversKeysThenNoneForever)
{
    ASSERT_NE(load("a<F1>\n"), nullptr);
    EXPECT_EQ(read_all(), (std::vector<int>{'a', 0, 59, 13}));
    // read_all has already met one KEY_NONE, so this is a read past the end: it must give the same
    // answer again.
    EXPECT_EQ(backend->read_key(), KEY_NONE);
    EXPECT_EQ(backend->key_waiting(), 0);
}

// The position rides on the 0 of the click's pair and stays until the next click.
TEST_F(ScriptBackendTest, ClicksSetTheirPositionWhenTheirFirstCodeIsRead)
{
    ASSERT_NE(load("<Click 12 34>a<RightClick 639 349>"), nullptr);
    EXPECT_EQ(backend->read_key(), 0);
    EXPECT_EQ(backend->click_x, 12);
    EXPECT_EQ(backend->click_y, 34);
    EXPECT_EQ(backend->read_key(), 240);
    EXPECT_EQ(backend->read_key(), 'a');
    // Reading 'a' leaves the position of the click before it untouched.
    EXPECT_EQ(backend->click_x, 12);
    EXPECT_EQ(backend->read_key(), 0);
    EXPECT_EQ(backend->read_key(), 241);
    // kb_click_position asks the current back-end. The pointer is cleared again right after the
    // call, because TearDown of this fixture deletes the back-end without touching the global.
    current_backend = backend;
    // -1 lies off the screen, so a coordinate that was not filled in shows up.
    int x = -1, y = -1;
    kb_click_position(&x, &y);
    current_backend = nullptr;
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 349);
}

// A drag's start is the click position, its end the drag end, both on its 0.
TEST_F(ScriptBackendTest, DragsSetBothEndsWhenTheirFirstCodeIsRead)
{
    ASSERT_NE(load("<Drag 10 20 630 340>x"), nullptr);
    EXPECT_EQ(backend->read_key(), 0);
    current_backend = backend;
    int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    kb_click_position(&x1, &y1);
    kb_drag_end(&x2, &y2);
    current_backend = nullptr;
    EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({10, 20, 630, 340}));
    EXPECT_EQ(backend->read_key(), 242);
    EXPECT_EQ(backend->read_key(), 'x');
}

TEST_F(ScriptBackendTest, EmptyFileHasNoKeys)
{
    // An empty script is valid: it gives a back-end without keys and not a refusal.
    ASSERT_NE(load(""), nullptr);
    EXPECT_EQ(backend->key_waiting(), 0);
    EXPECT_EQ(backend->read_key(), KEY_NONE);
}

// A computation's abort check must see only Busy keys, never the keys the
// next prompt is waiting for.
TEST_F(ScriptBackendTest, KeyWaitingSeesOnlyBusyKeys)
{
    // In order of reading: 'a' plain, 27 busy, 'y' plain, 0 and 72 both busy, 'b' plain. The polls
    // between the reads must answer 0, 1, 0, 1, 1, 0.
    ASSERT_NE(load("a<Busy><Esc>y<Busy><Up>b"), nullptr);
    EXPECT_EQ(backend->key_waiting(), 0);
    EXPECT_EQ(backend->read_key(), 'a');
    EXPECT_EQ(backend->key_waiting(), 1);
    EXPECT_EQ(backend->key_waiting(), 1) << "key_waiting consumed the key";
    EXPECT_EQ(backend->read_key(), 27);
    EXPECT_EQ(backend->key_waiting(), 0);
    EXPECT_EQ(backend->read_key(), 'y');
    EXPECT_EQ(backend->key_waiting(), 1);
    EXPECT_EQ(backend->read_key(), 0);
    EXPECT_EQ(backend->key_waiting(), 1) << "the scan code of a Busy key is waiting too";
    EXPECT_EQ(backend->read_key(), 72);
    EXPECT_EQ(backend->key_waiting(), 0);
    // A Busy key no computation polled for still reaches the next prompt.
    EXPECT_EQ(backend->read_key(), 'b');
}

// <Busy N> waits for the N-th poll; the count starts again for each key.
TEST_F(ScriptBackendTest, BusyNShowsAtTheNthPoll)
{
    // Polls for the Esc answer 0, 0, 1. After it is read the count begins anew, so 'x' answers 0,
    // 1, and so does the 0 of <Up>. Its scan code 72 needs no second wait.
    ASSERT_NE(load("<Busy 3><Esc><Busy 2>x<Busy 2><Up>"), nullptr);
    EXPECT_EQ(backend->key_waiting(), 0);
    EXPECT_EQ(backend->key_waiting(), 0);
    EXPECT_EQ(backend->key_waiting(), 1);
    EXPECT_EQ(backend->key_waiting(), 1) << "a key shown stays waiting until read";
    EXPECT_EQ(backend->read_key(), 27);
    EXPECT_EQ(backend->key_waiting(), 0);
    EXPECT_EQ(backend->key_waiting(), 1);
    EXPECT_EQ(backend->read_key(), 'x');
    EXPECT_EQ(backend->key_waiting(), 0);
    EXPECT_EQ(backend->key_waiting(), 1);
    EXPECT_EQ(backend->read_key(), 0);
    EXPECT_EQ(backend->key_waiting(), 1) << "the scan code follows its 0 at once";
    EXPECT_EQ(backend->read_key(), 72);
}

TEST_F(ScriptBackendTest, BusyKeyAtAPromptIsStillDelivered)
{
    ASSERT_NE(load("<Busy>q"), nullptr);
    // read_all does not poll, so this shows that a read takes a Busy key without waiting for its
    // poll.
    EXPECT_EQ(read_all(), (std::vector<int>{'q'}));
}

// Each <Snap> shows the screen as it is when the next key is asked for.
TEST_F(ScriptBackendTest, SnapWritesTheScreenBeforeTheNextKey)
{
    std::string first = snap_path("first.png"), last = snap_path("last.png");
    // Images left by an earlier run would make the existence checks below pass for nothing.
    std::remove(first.c_str());
    std::remove(last.c_str());
    ASSERT_NE(load("<Snap " + first + ">a<Snap " + last + ">"), nullptr);

    // Fills the screen with colour 4. The later call fills it with colour 2, so the two images
    // tell which moment each Snap caught.
    gk_set_viewport(0, 0, 1, 1, -1, 4);
    EXPECT_FALSE(exists(first)) << "written before a key was asked for";
    EXPECT_EQ(backend->read_key(), 'a');
    ASSERT_TRUE(exists(first));
    gk_set_viewport(0, 0, 1, 1, -1, 2);
    // The trailing Snap has no key behind it, so the read that finds the script at its end has to
    // write it.
    EXPECT_EQ(backend->read_key(), KEY_NONE);
    ASSERT_TRUE(exists(last)) << "a Snap after the last key is taken at the end";

    // (320, 175) is the middle of the 640 by 350 screen, well inside the filled area.
    EXPECT_EQ(png_pixel(first, 320, 175), (int64_t)gk_palette[4]);
    EXPECT_EQ(png_pixel(last, 320, 175), (int64_t)gk_palette[2]);
}

TEST_F(ScriptBackendTest, SnapBeforeAPlainKeyWaitsForThePrompt)
{
    std::string before_plain = snap_path("plain.png"), before_busy = snap_path("busy.png");
    std::remove(before_plain.c_str());
    std::remove(before_busy.c_str());
    ASSERT_NE(load("<Snap " + before_plain + ">a<Snap " + before_busy + "><Busy>b"), nullptr);
    // The next key is plain, so a poll answers 0 and must leave the Snap before it alone. Before a
    // Busy key the poll itself takes the Snap, as the last lines check.
    EXPECT_EQ(backend->key_waiting(), 0);
    EXPECT_FALSE(exists(before_plain)) << "a computation's poll took the prompt's Snap";
    EXPECT_EQ(backend->read_key(), 'a');
    EXPECT_TRUE(exists(before_plain));
    EXPECT_EQ(backend->key_waiting(), 1);
    EXPECT_TRUE(exists(before_busy)) << "the Busy key's Snap belongs to the poll";
}

TEST_F(ScriptBackendTest, SnapThatCannotBeWrittenIsReported)
{
    ASSERT_NE(load("<Snap /nonexistent-dir/x.png>a"), nullptr);
    testing::internal::CaptureStderr();
    // A Snap that fails costs the image but no key: the 'a' still arrives.
    EXPECT_EQ(backend->read_key(), 'a');
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/nonexistent-dir/x.png"), std::string::npos) << err;
}

TEST_F(ScriptBackendTest, RefusedFilesGiveOneLineAndNoBackend)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(load("ok\n<Shift>"), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    // The path in front depends on the temporary directory, so just its ending, the line number
    // and the message are matched.
    EXPECT_NE(err.find(".keys:2: unknown key <Shift>"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    // One path that does not exist and one that is a directory. The message must name the path in
    // both cases.
    for (const char *path : {"/nonexistent-dir/keys", "/tmp"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(make_script_backend(path, nullptr), nullptr) << path;
        err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST_F(ScriptBackendTest, DashReadsStandardInput)
{
    std::string path = test_temp_path("stdin.keys");
    std::ofstream(path, std::ios::binary) << "x<Esc>";
    // Redirects standard input of the whole process to the file, which is what the name "-" then
    // reads.
    ASSERT_NE(std::freopen(path.c_str(), "rb", stdin), nullptr);
    backend = make_script_backend("-", nullptr);
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(read_all(), (std::vector<int>{'x', 27}));
}

// Stands in for the window: records what the script hands it.
struct FakeWindow : Backend {
    // typed is set by a test to mean that a key lies in the window, closed that the user shut it.
    // The pause counters show how often and how long the script back-end called.
    int pauses = 0, paused_ms = 0, closed = 0, typed = 0;
    // 'z' occurs in neither window test's script, so it would stand out if a window key got
    // through. Reading clears typed, which lets a test see that the key was taken out.
    int read_key() override
    {
        if (closed)
            return KEY_NONE;
        typed = 0;
        return 'z';
    }
    // A closed window counts as a waiting key, so that whoever polls goes on to read and finds the
    // end.
    int key_waiting() override { return closed || typed; }
    void pause(int ms) override
    {
        pauses++;
        paused_ms += ms;
    }
};

TEST_F(ScriptBackendTest, WithAWindowFramesAndPausesGoThere)
{
    FakeWindow *window = new FakeWindow;
    ASSERT_NE(load("ab", window), nullptr);
    backend->pause(600);
    EXPECT_EQ(window->paused_ms, 600);
    EXPECT_EQ(window->pauses, 1);
    window->typed = 1;
    // The script's key wins, yet the window's key must be read and dropped, or it would stay
    // waiting there.
    EXPECT_EQ(backend->read_key(), 'a') << "a key typed into the window replaced the script's";
    EXPECT_EQ(window->typed, 0);
    // One pause is the explicit call above, so at least one more must have come from read_key.
    EXPECT_GE(window->pauses, 2) << "no frame shown while waiting at a prompt";
}

TEST_F(ScriptBackendTest, ClosingTheWindowEndsTheKeys)
{
    FakeWindow *window = new FakeWindow;
    ASSERT_NE(load("abc", window), nullptr);
    EXPECT_EQ(backend->read_key(), 'a');
    window->closed = 1;
    EXPECT_EQ(backend->key_waiting(), 1) << "a running computation would not notice";
    // 'b' and 'c' are still in the script, but a closed window ends the keys at once and for later
    // reads too.
    EXPECT_EQ(backend->read_key(), KEY_NONE);
    EXPECT_EQ(backend->read_key(), KEY_NONE);
}

// A poll need not reach the back-end once no key can come before the next
// read: after the script's last key, or with none. Keys, Busy keys and
// snapshots still to come, or a window (which shows frames at polls and can
// be closed), keep every poll going to it.
TEST_F(ScriptBackendTest, PollsSkipTheBackEndOnlyOnceNoKeyCanCome)
{
    struct Case {
        std::string keys;
        int reads;
        bool window;
        bool skipped;
    };
    const Case cases[] = {
        {"", 0, false, true},
        {"ab", 0, false, false},
        {"ab", 1, false, false},
        {"ab", 2, false, true},
        {"a<Busy 2><Esc>", 1, false, false},
        {"a<Busy 2><Esc>", 2, false, true},
        {"a<Snap " + snap_path("polls-skip.png") + ">", 1, false, false},
        {"", 0, true, false},
        {"ab", 2, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys + (c.window ? " with a window" : ""));
        ASSERT_NE(load(c.keys, c.window ? new FakeWindow : nullptr), nullptr);
        for (int i = 0; i < c.reads; i++)
            backend->read_key();
        EXPECT_EQ(backend->never_waiting, c.skipped);
        if (backend->never_waiting) {
            EXPECT_EQ(backend->key_waiting(), 0);
        }
    }
}

// The keyboard over the current back-end.
class KeyboardTest : public ScriptBackendTest {
protected:
    // The order matters: the base TearDown deletes the back-end, so the global pointer to it is
    // cleared first. The handler is cleared too, or the default tested in
    // DefaultEndIsExitStatusZero would be replaced by the throwing one.
    void TearDown() override
    {
        current_backend = nullptr;
        kb_set_end_handler(nullptr);
        ScriptBackendTest::TearDown();
    }
};

struct KeysEnded {};
// Throwing takes control out of kb_read_key, so a test can see the end of the keys without the
// process ending.
void throw_keys_ended()
{
    throw KeysEnded();
}

TEST_F(KeyboardTest, EndHandlerRunsWhenTheKeysAreUsedUp)
{
    // Three codes and a half-hidden rule: 'k' is busy and shows at the first poll, <Del> is plain
    // and reads as 0 and 83. The fourth read finds nothing and runs the handler.
    current_backend = load("<Busy>k<Del>");
    kb_set_end_handler(throw_keys_ended);
    EXPECT_EQ(kb_key_waiting(), 1);
    EXPECT_EQ(kb_read_key(), 'k');
    EXPECT_EQ(kb_key_waiting(), 0);
    EXPECT_EQ(kb_read_key(), 0);
    EXPECT_EQ(kb_read_key(), 83);
    EXPECT_THROW(kb_read_key(), KeysEnded);
}

TEST_F(KeyboardTest, DefaultEndIsExitStatusZero)
{
    current_backend = load("");
    // The statement runs in a child process, so the exit ends that child and not the test program.
    EXPECT_EXIT(kb_read_key(), testing::ExitedWithCode(0), "");
}

TEST_F(KeyboardTest, NoBackendMeansNoKeys)
{
    current_backend = nullptr;
    kb_set_end_handler(throw_keys_ended);
    EXPECT_EQ(kb_key_waiting(), 0);
    EXPECT_THROW(kb_read_key(), KeysEnded);
}

}  // namespace
