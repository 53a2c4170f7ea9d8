// The key-script notation: characters, line ends and <named> keys turned
// into console key codes. Pure parsing; no back-end, framebuffer or files.
#include "graphics/kernel/key_script.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "graphics/kernel/key_codes.h"

namespace {

struct NamedKey {
    const char *name;
    int code;      // the key, or its scan code when extended
    int extended;  // 1: delivered as 0, then code
};

const NamedKey NAMED_KEYS[] = {
#define NAMED_KEY(script, dom, sdl, code, extended, dom_code) {script, code, extended},
#include "graphics/kernel/named_keys.def"
#undef NAMED_KEY
};

struct Parser {
    std::vector<ScriptItem> &items;
    int busy = 0;  // a <Busy N> waits for its key: N, or 0 for none
};

void add_key(Parser &p, int code)
{
    ScriptItem item;
    item.code = code;
    item.busy = p.busy;
    p.items.push_back(item);
}

// Both codes of an extended key carry the Busy mark: the poll that sees the
// 0 and the one right after it see the scan code still waiting, as on the
// console.
void add_named(Parser &p, const NamedKey &key)
{
    if (key.extended) {
        add_key(p, 0);
        if (p.busy)
            p.busy = 1;
    }
    add_key(p, key.code);
    p.busy = 0;
}

// The poll count of "Busy" or "Busy N" (N from 1 up); 0 for anything else.
int busy_polls(const std::string &token)
{
    if (strcasecmp(token.c_str(), "Busy") == 0)
        return 1;
    if (token.size() < 6 || strncasecmp(token.c_str(), "Busy ", 5) != 0)
        return 0;
    const std::string digits = token.substr(5);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoi(digits);
}

// <Click X Y> and <RightClick X Y>: a click at screen pixel (X, Y), delivered
// as 0 then the button's code, the position riding on the 0. <Drag X1 Y1 X2
// Y2>: the left button pressed at (X1, Y1) and let go at (X2, Y2), both
// positions riding on the 0; let go where it started (as the window tells
// them apart), it is a click at (X1, Y1).
struct ClickName {
    const char *name;
    int code;
    int numbers;  // pixel numbers that follow the name: two per position
};

// The screen that click positions address, in pixels.
constexpr long SCREEN_WIDTH = 640, SCREEN_HEIGHT = 350;

// count decimal integers separated and surrounded by blanks, nothing else.
int read_pixel_numbers(const char *s, long *out, int count)
{
    for (int k = 0; k < count; k++) {
        while (*s == ' ' || *s == '\t')
            s++;
        if (*s < '0' || *s > '9')
            return 0;
        char *end = nullptr;
        out[k] = std::strtol(s, &end, 10);
        s = end;
    }
    while (*s == ' ' || *s == '\t')
        s++;
    return *s == '\0';
}

const ClickName CLICK_NAMES[] = {
    {"Click", SCAN_CLICK, 2}, {"RightClick", SCAN_RIGHT_CLICK, 2}, {"Drag", SCAN_DRAG, 4}};

// The error of a click's or drag's numbers; nullptr when they are right.
const char *pixel_numbers_error(const ClickName &c, const char *s, long *v)
{
    if (!read_pixel_numbers(s, v, c.numbers))
        return c.numbers == 2 ? "a click needs two pixel numbers"
                              : "a drag needs four pixel numbers";
    for (int k = 0; k < c.numbers; k += 2)
        if (v[k] < 0 || v[k] >= SCREEN_WIDTH || v[k + 1] < 0 || v[k + 1] >= SCREEN_HEIGHT)
            return c.numbers == 2 ? "a click must lie on the screen (0..639, 0..349)"
                                  : "a drag must lie on the screen (0..639, 0..349)";
    return nullptr;
}

// 1 when the token names a click or a drag (then *error_text is set if it
// is malformed).
int take_click(Parser &p, const std::string &token, std::string *error_text)
{
    for (const ClickName &c : CLICK_NAMES) {
        size_t n = std::strlen(c.name);
        if (strncasecmp(token.c_str(), c.name, n) != 0 ||
            (token.size() > n && token[n] != ' ' && token[n] != '\t'))
            continue;
        long v[4] = {-1, -1, -1, -1};
        if (const char *error = pixel_numbers_error(c, token.c_str() + n, v)) {
            *error_text = error;
            return 1;
        }
        // Busy as for an extended key: both codes reach a computation's polls.
        add_key(p, 0);
        ScriptItem &start = p.items.back();
        start.click_x = (int)v[0];
        start.click_y = (int)v[1];
        int code = c.code;
        if (c.numbers == 4 && is_drag((int)v[0], (int)v[1], (int)v[2], (int)v[3])) {
            start.drag_x = (int)v[2];
            start.drag_y = (int)v[3];
        } else if (c.numbers == 4) {
            code = SCAN_CLICK;
        }
        if (p.busy)
            p.busy = 1;
        add_key(p, code);
        p.busy = 0;
        return 1;
    }
    return 0;
}

const NamedKey *find_named(const std::string &name)
{
    for (const NamedKey &key : NAMED_KEYS)
        if (strcasecmp(key.name, name.c_str()) == 0)
            return &key;
    return nullptr;
}

// Length of the UTF-8 sequence at s[i] and its code point; 0 when the bytes
// there are not one well-formed sequence (then the byte stands for itself).
int utf8_sequence(const std::string &s, size_t i, long *code_point)
{
    unsigned char c = (unsigned char)s[i];
    int len = 0;
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        len = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        len = 4;
    if (len == 0 || i + len > s.size())
        return 0;
    long cp = c & (0x7F >> len);
    for (int k = 1; k < len; k++) {
        unsigned char t = (unsigned char)s[i + k];
        if ((t & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (t & 0x3F);
    }
    *code_point = cp;
    return len;
}

std::string where(const std::string &name, int line)
{
    return name + ":" + std::to_string(line) + ": ";
}

// The token between '<' and '>'. 0 with error set when it names nothing.
int take_token(Parser &p, const std::string &token, const std::string &name, int line,
               std::string &error)
{
    if (const NamedKey *key = find_named(token)) {
        add_named(p, *key);
        return 1;
    }
    if (token.size() > 4 && strncasecmp(token.c_str(), "Key", 3) == 0 && token[3] == ' ') {
        const std::string digits = token.substr(4);
        if (!digits.empty() && digits.size() <= 3 &&
            digits.find_first_not_of("0123456789") == std::string::npos) {
            const int code = std::stoi(digits);
            if (code >= 1 && code <= 255) {
                add_key(p, code);
                p.busy = 0;
                return 1;
            }
        }
    }
    std::string click_error;
    if (take_click(p, token, &click_error)) {
        if (click_error.empty())
            return 1;
        error = where(name, line) + click_error + ": <" + token + ">";
        return 0;
    }
    if (const int polls = busy_polls(token)) {
        p.busy = polls;
        return 1;
    }
    if (token.size() > 4 && strncasecmp(token.c_str(), "Snap", 4) == 0 &&
        (token[4] == ' ' || token[4] == '\t')) {
        size_t first = token.find_first_not_of(" \t", 4);
        size_t last = token.find_last_not_of(" \t");
        if (first != std::string::npos) {
            ScriptItem item;
            item.snap = token.substr(first, last - first + 1);
            p.items.push_back(item);
            return 1;
        }
    }
    error = where(name, line) + "unknown key <" + token + ">";
    return 0;
}

}  // namespace

void append_key_notation(std::string &out, int code)
{
    for (const NamedKey &key : NAMED_KEYS)
        if (!key.extended && key.code == code && code != '<') {
            out += std::string("<") + key.name + ">";
            return;
        }
    if (code >= 0x20 && code < 0x7F) {
        out += (char)code;
    } else if (code >= 0xA0 && code <= 0xFF) {
        out += (char)(0xC0 | (code >> 6));
        out += (char)(0x80 | (code & 0x3F));
    } else {
        out += "<Key " + std::to_string(code) + ">";
    }
}

void append_extended_notation(std::string &out, int scan, int x, int y, int x2, int y2)
{
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y);
    if (scan == SCAN_CLICK) {
        out += "<Click" + at + ">";
    } else if (scan == SCAN_RIGHT_CLICK) {
        out += "<RightClick" + at + ">";
    } else if (scan == SCAN_DRAG) {
        out += "<Drag" + at + " " + std::to_string(x2) + " " + std::to_string(y2) + ">";
    } else {
        for (const NamedKey &key : NAMED_KEYS)
            if (key.extended && key.code == scan) {
                out += std::string("<") + key.name + ">";
                return;
            }
    }
}

int parse_key_script(const std::string &text, const std::string &name,
                     std::vector<ScriptItem> &items, std::string &error)
{
    items.clear();
    error.clear();
    Parser p{items};
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n' || c == '\r') {
            // "\r\n" is one line end.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            add_key(p, KEY_ENTER);
            p.busy = 0;
            line++;
            continue;
        }
        if (c == '<') {
            size_t close = text.find_first_of(">\r\n", i + 1);
            if (close == std::string::npos || text[close] != '>') {
                size_t end = text.find_first_of("\r\n", i);
                error = where(name, line) + "unterminated key name \"" +
                        text.substr(i, end == std::string::npos ? end : end - i) + "\"";
                items.clear();
                return 0;
            }
            if (!take_token(p, text.substr(i + 1, close - i - 1), name, line, error)) {
                items.clear();
                return 0;
            }
            i = close + 1;
            continue;
        }
        long cp = 0;
        int len = (unsigned char)c >= 0x80 ? utf8_sequence(text, i, &cp) : 0;
        if (len > 0 && cp > 0xFF) {
            error = where(name, line) + "no key for the character \"" + text.substr(i, len) + "\"";
            items.clear();
            return 0;
        }
        add_key(p, len > 0 ? (int)cp : (unsigned char)c);
        p.busy = 0;
        i += len > 0 ? len : 1;
    }
    return 1;
}
