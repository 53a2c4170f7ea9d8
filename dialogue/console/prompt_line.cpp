// The PromptLine along the bottom edge: prompts read through the line
// editor, messages, notices, the computing notice and the progress bar.
// Every exchange is also offered to the transcript.
#include "dialogue/console/prompt_line.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogue/console/line_editor.h"
#include "dialogue/console/transcript.h"
#include "graphics/kernel/backend.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/key_codes.h"
#include "graphics/kernel/key_script.h"
#include "graphics/kernel/keyboard.h"
#include "shell/records/setup_state.h"

constexpr int MESSAGE_PAUSE_MS = 600;

// The prompt line's state between calls, put back by reset_prompt_line.
struct PromptLineState {
    int escape_ends = 0;   // Escape ends a prompt
    int last_escaped = 0;  // the last prompt ended so
    int held_key = -1;     // a key read ahead by show_notice_until_key, owed to the next prompt
    void (*diverted)(const char *text) = nullptr;  // takes the messages instead of the line
};
static PromptLineState prompt_state;
RunMessageWatch run_message_watch;

static void select_prompt_line(int frame_colour, int clear_colour)
{
    gk_set_viewport(0.005f, 0.954f, 0.999f, 0.996f, frame_colour, clear_colour);
    gk_device_coords();
    gk_set_text_style(1, 1, 0, 0);
}

static void draw_line_text(const char *text, int colour)
{
    gk_set_text_colours(colour, 0);
    gk_text_move_to(5, 345);
    gk_text(text);
}

void escape_ends_prompts(int on)
{
    prompt_state.escape_ends = on ? 1 : 0;
}

int prompt_escaped()
{
    return prompt_state.last_escaped;
}

static int next_key()
{
    int key = prompt_state.held_key;
    prompt_state.held_key = -1;
    return key >= 0 ? key : kb_read_key();
}

// The line editor on the PromptLine; extended (when not null) makes an
// extended key end the input and receives its scan code.
static int edit_on_prompt_line(const char *prompt, char *answer, int max_len, int *extended)
{
    select_prompt_line(7, GK_NO_COLOUR);
    gk_set_text_colours(4, 0);
    gk_set_text_cursor(2, 8, 4);
    gk_text_move_to(5, 345);
    gk_text(prompt);

    LineEditor ed;
    line_editor_start(ed, max_len);
    ed.take_extended = extended != nullptr;
    ed.escape_ends = prompt_state.escape_ends;
    gk_set_text_colours(3, 0);
    while (!ed.done) {
        char removed = 0;
        char typed[2] = {0, 0};
        switch (line_editor_key(ed, next_key(), &removed)) {
        case EDIT_APPENDED:
            typed[0] = ed.buffer[ed.count - 1];
            gk_text(typed);
            break;
        case EDIT_REMOVED:
            typed[0] = removed;
            gk_text_move_by(-8, 0);
            gk_set_text_colours(0, 0);
            gk_text(typed);
            gk_text_move_by(-8, 0);
            gk_set_text_colours(3, 0);
            break;
        case EDIT_NOTHING: break;
        }
    }
    std::memcpy(answer, ed.buffer, (size_t)ed.count + 1);

    gk_set_text_cursor(2, 8, 0);
    gk_set_text_colours(0, 0);
    gk_text_move_to(5, 345);
    gk_text(prompt);
    gk_text(answer);

    std::string line = std::string(prompt) + answer + (ed.escaped ? "\x1b" : "");
    // A function key or a click that ended the answer, as a key script writes it.
    if (extended && ed.extended) {
        int x, y, x2, y2;
        kb_click_position(&x, &y);
        kb_drag_end(&x2, &y2);
        append_extended_notation(line, ed.extended, x, y, x2, y2);
    }
    transcript_line("prompt", line.c_str());
    if (extended)
        *extended = ed.extended;
    prompt_state.last_escaped = ed.escaped;
    if (ed.escaped)
        answer[0] = '\0';
    return ed.non_empty;
}

int read_prompt(const char *prompt, char *answer, int max_len)
{
    return edit_on_prompt_line(prompt, answer, max_len, nullptr);
}

int read_choice(const char *prompt, char *answer, int *extended)
{
    return edit_on_prompt_line(prompt, answer, 1, extended);
}

void message_pause()
{
    if (current_backend)
        current_backend->pause(MESSAGE_PAUSE_MS);
}

void divert_messages(void (*collect)(const char *text))
{
    prompt_state.diverted = collect;
}

void show_message(const char *text)
{
    if (run_message_watch.run_aborted)
        return;
    if (prompt_state.diverted)
        return prompt_state.diverted(text);
    transcript_line("message", text);
    select_prompt_line(GK_NO_COLOUR, 0);
    gk_set_text_cursor(1, 1, 0);
    draw_line_text(text, 14);
    message_pause();
    message_pause();
    draw_line_text(text, 0);
    // A computation that shows a message at every evaluation polls only
    // between its steps, many messages apart: the key is taken here.
    if (run_message_watch.watched_run != ABORT_NONE && kb_key_waiting() &&
        ask_abort(run_message_watch.watched_run))
        run_message_watch.run_aborted = 1;
}

void show_message_f(const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    show_message(text);
}

void show_notice(const char *text)
{
    transcript_line("notice", text);
    select_prompt_line(GK_NO_COLOUR, 0);
    gk_set_text_cursor(1, 1, 0);
    draw_line_text(text, 4);
}

void show_notice_until_key(const char *text)
{
    show_notice(text);
    keep_notice_until_key();
}

void keep_notice_until_key()
{
    prompt_state.held_key = next_key();
    select_prompt_line(GK_NO_COLOUR, 0);
}

void show_computing(ComputingLine line)
{
    if (line == COMPUTING_ON) {
        transcript_line("computing", nullptr);
        select_prompt_line(GK_NO_COLOUR, GK_NO_COLOUR);
        gk_set_text_cursor(1, 1, 0);
        draw_line_text("Computing...", 4);
        gk_set_viewport(0.2f, 0.969f, 0.982f, 0.985f, 7, GK_NO_COLOUR);
        return;
    }
    gk_set_viewport(0.005f, 0.954f, 0.999f, 0.996f, GK_NO_COLOUR, GK_NO_COLOUR);
    gk_set_world(0, 0, 100, 100);
    gk_set_colour(0);
    gk_bar(0, 0, 100, 100);
}

namespace {

// The segments of the progress bar lately painted, by time, for one step
// size and bar unit: a run of the same times as an earlier one (each orbit
// of a Flow) finds its segments' pixels here.
struct ProgressSegment {
    double t = 0;
    bool known = false;    // t's segment is found
    bool painted = false;  // it fills some pixels: box
    GkPixelBox box{};
};
constexpr int PROGRESS_SEGMENTS = 1024;  // a power of two
struct ProgressSegments {
    double unit = NAN, step = NAN;  // of every entry
    ProgressSegment entry[PROGRESS_SEGMENTS];
    // The last segment painted, and the frame serial it left: while the
    // serial stands nothing else is drawn, so the pixels are as it left them.
    GkPixelBox last_box{0, 0, -1, -1};  // none
    int last_colour = -1;
    uint32_t last_serial = 0;
};
ProgressSegments progress_segments;

// The segments in the order the latest runs painted them: a run of the
// same times as the one before (each orbit of a Flow) reads its segments
// one after the other, in memory order, rather than searching the table.
constexpr int PROGRESS_TRACK = 2048;  // the steps of any run with a unit of 1 or more
struct ProgressTrack {
    ProgressSegment entry[PROGRESS_TRACK];
    int next = 0;  // the entry the next step of the run is looked for in
};
ProgressTrack progress_track;

const float BAR_VIEWPORT[4] = {0.2f, 0.969f, 0.982f, 0.985f};
const float BAR_WORLD[4] = {0, 0, 1000, 500};

bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The segment of the step at t, its pixels found as gk_bar_aside finds them.
void find_segment(ProgressSegment &s, double t, double unit)
{
    // Steps past the bar's end only repaint its last segment; the clamp
    // keeps the step number inside 32 bits for any time and step.
    double steps = t / setup.step_size + 0.005;
    if (!(steps < 2e9))
        steps = 2e9;
    if (!(steps > -2e9))
        steps = -2e9;
    int32_t n = (int32_t)steps;
    float right = (float)(unit * n);
    float left = (float)(right - unit);
    s.painted = gk_bar_aside_box(BAR_VIEWPORT, BAR_WORLD, left, 0, right, 500, &s.box);
    s.t = t;
    s.known = true;
}

// The entry of the step at t, found or made: of the two entries its time
// may take, the one that holds it, else the first, whose segment moves to
// the second.
ProgressSegment &segment_entry(double t, double unit)
{
    ProgressSegments &p = progress_segments;
    uint64_t bits;
    std::memcpy(&bits, &t, sizeof bits);
    const size_t i = (bits * 0x9E3779B97F4A7C15ull) >> 54 & (PROGRESS_SEGMENTS - 1);
    ProgressSegment &first = p.entry[i], &second = p.entry[i ^ 1];
    if (first.known && same_bits(first.t, t))
        return first;
    if (second.known && same_bits(second.t, t))
        return second;
    second = first;
    find_segment(first, t, unit);
    return first;
}

// The segment of the step at t: the track's next entry when the run goes
// on as the last one went (its next step, or the first step of a run that
// starts again), else the table's. Everything known is forgotten when the
// step size or the unit changes.
const ProgressSegment &tracked_segment(double t, double unit)
{
    ProgressSegments &p = progress_segments;
    ProgressTrack &k = progress_track;
    if (!same_bits(p.unit, unit) || !same_bits(p.step, setup.step_size)) {
        forget_progress_segments();
        p.unit = unit;
        p.step = setup.step_size;
    }
    int i = k.next;
    if (i < PROGRESS_TRACK && k.entry[i].known && same_bits(k.entry[i].t, t)) {
        k.next = i + 1;
        return k.entry[i];
    }
    if (k.entry[0].known && same_bits(k.entry[0].t, t)) {
        k.next = 1;
        return k.entry[0];
    }
    const ProgressSegment &s = segment_entry(t, unit);
    if (i >= PROGRESS_TRACK)
        return s;
    k.entry[i] = s;
    k.next = i + 1;
    return s;
}

}  // namespace

void forget_progress_segments()
{
    for (ProgressSegment &s : progress_segments.entry)
        s.known = false;
    for (ProgressSegment &s : progress_track.entry)
        s.known = false;
    progress_track.next = 0;
}

void advance_progress(double t, double unit, int colour)
{
    const ProgressSegment &s = tracked_segment(t, unit);
    if (!s.painted)
        return;
    // A segment within the pixels of the last one, in its colour, with
    // nothing drawn since: they hold it already.
    ProgressSegments &p = progress_segments;
    const GkPixelBox &b = s.box, &last = p.last_box;
    if (gk_frame_serial == p.last_serial && colour == p.last_colour && b.left >= last.left &&
        b.right <= last.right && b.top >= last.top && b.bottom <= last.bottom)
        return;
    // Aside: the run's plot area stays selected between its points.
    gk_fill_box_aside(b, colour);
    p.last_box = b;
    p.last_colour = colour;
    p.last_serial = gk_frame_serial;
}

int ask_abort(AbortKind kind)
{
    if (kb_read_key() != KEY_ESC)
        return 0;
    show_computing(COMPUTING_OFF);
    char answer[2] = {};
    read_prompt("Press <ESC> to abort computation; <ENTER> to go on:", answer, 1);
    show_computing(COMPUTING_OFF);
    if (answer[0] == KEY_ESC) {
        setup.extend_allowed = 0;
        return 1;
    }
    if (kind == ABORT_COMPUTING)
        show_computing(COMPUTING_ON);
    else
        show_notice("Computing 1d Stairs ...");
    return 0;
}

void watch_run_messages(AbortKind kind)
{
    run_message_watch.watched_run = kind;
    run_message_watch.run_aborted = 0;
}

void reset_prompt_line()
{
    prompt_state = PromptLineState();
    run_message_watch = RunMessageWatch();
}
