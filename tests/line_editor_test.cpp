// The line editor's key rules, driven key by key.
#include "dialogue/console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct EditCase {
    const char *what;
    std::vector<int> keys;
    int max_len;
    const char *answer;
    int non_empty;
    size_t keys_used;  // keys consumed before the input ended
};

const EditCase cases[] = {
    {"one key ends a one-character answer", {'q', 'x'}, 1, "q", 1, 1},
    {"Enter alone is empty", {13}, 1, "", 0, 1},
    {"Enter alone with room", {13}, 80, "", 0, 1},
    {"typed then Enter", {'4', '2', 13}, 80, "42", 1, 3},
    {"ab, two backspaces", {'a', 'b', 8, 8, 13}, 80, "", 0, 5},
    {"a, backspace, b", {'a', 8, 'b', 13}, 80, "b", 1, 4},
    {"backspace on an empty answer does nothing", {8, 8, 'z', 13}, 80, "z", 1, 4},
    {"extended key leaves no trace", {0, 72, '7', 13}, 80, "7", 1, 4},
    {"extended key alone then Enter is empty", {0, 59, 13}, 80, "", 0, 3},
    {"extended key's scan code is not Enter", {0, 13, 13}, 80, "", 0, 3},
    {"escape is an ordinary character", {27, 13}, 80, "\x1b", 1, 2},
    {"keys past the room are refused until Enter", {'a', 'b', 'c', 'd', 13, 'e'}, 2, "ab", 1, 5},
    {"an escape past the room is refused too", {'a', 'b', 27, 13}, 2, "ab", 1, 4},
    {"backspace at the limit frees room", {'a', 'b', 'c', 8, 'd', 13}, 2, "ad", 1, 6},
    {"a 40-character name does not end at its 40th key",
     {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a',
      'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a',
      'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', '.', 't', 'x', 't', 13},
     40,
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.",
     1,
     44},
    {"extended key at max length 1 does not end", {0, 80, 'y'}, 1, "y", 1, 3},
};

class LineEditorCases : public testing::TestWithParam<EditCase> {};

TEST_P(LineEditorCases, Answer)
{
    const EditCase &c = GetParam();
    LineEditor ed;
    line_editor_start(ed, c.max_len);
    size_t used = 0;
    char removed = 0;
    // The bound on used keeps an editor that never finishes from reading past the row; the loop
    // then stops with done unset and the next check fails.
    while (!ed.done && used < c.keys.size())
        line_editor_key(ed, c.keys[used++], &removed);
    EXPECT_TRUE(ed.done) << c.what;
    EXPECT_EQ(std::string(ed.buffer), c.answer) << c.what;
    EXPECT_EQ(ed.non_empty, c.non_empty) << c.what;
    // Catches an answer that ends too early or too late even when its text is right.
    EXPECT_EQ(used, c.keys_used) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Keys, LineEditorCases, testing::ValuesIn(cases));

TEST(LineEditor, BackspaceReportsTheErasedCharacter)
{
    LineEditor ed;
    line_editor_start(ed, 80);
    char removed = 0;
    EXPECT_EQ(line_editor_key(ed, 'x', &removed), EDIT_APPENDED);
    EXPECT_EQ(line_editor_key(ed, 'y', &removed), EDIT_APPENDED);
    EXPECT_EQ(line_editor_key(ed, 8, &removed), EDIT_REMOVED);
    EXPECT_EQ(removed, 'y');
    EXPECT_EQ(ed.count, 1);
}

// Where Escape ends the input, it does so at once, whatever was typed and
// however full the answer; the scan code 27 of an extended key is no Escape.
TEST(LineEditor, EscapeEndsTheInputWhenAsked)
{
    const struct {
        std::vector<int> keys;
        int max_len;
        int escaped;
        size_t keys_used;
    } cases[] = {
        {{27, 'x'}, 80, 1, 1}, {{'a', 'b', 27, 13}, 80, 1, 3}, {{'a', 'b', 27, 13}, 2, 1, 3},
        {{27}, 1, 1, 1},       {{0, 27, 13}, 80, 0, 3},
    };
    for (const auto &c : cases) {
        LineEditor ed;
        line_editor_start(ed, c.max_len);
        ed.escape_ends = 1;
        size_t used = 0;
        char removed = 0;
        while (!ed.done && used < c.keys.size())
            line_editor_key(ed, c.keys[used++], &removed);
        EXPECT_TRUE(ed.done) << used;
        EXPECT_EQ(ed.escaped, c.escaped) << used;
        EXPECT_EQ(ed.non_empty, 0) << used;
        EXPECT_EQ(used, c.keys_used);
    }
}

// The requested room of 500 is cut to MAX_ANSWER. Enter returns EDIT_NOTHING and still finishes
// the answer, so a caller must read done and not the return value.
TEST(LineEditor, NeverWritesPastEightyCharacters)
{
    LineEditor ed;
    line_editor_start(ed, 500);
    char removed = 0;
    for (int keys = 0; keys < 1000; keys++)
        line_editor_key(ed, '9', &removed);
    EXPECT_FALSE(ed.done);
    EXPECT_EQ(ed.count, MAX_ANSWER);
    EXPECT_EQ(line_editor_key(ed, 13, &removed), EDIT_NOTHING);
    EXPECT_TRUE(ed.done);
    EXPECT_EQ(std::string(ed.buffer), std::string(MAX_ANSWER, '9'));
}

}  // namespace
