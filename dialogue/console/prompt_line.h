// The PromptLine: prompts with their one-line editor, messages, notices,
// the computing notice and the progress bar. All dialogue goes through here.
#pragma once

// Shows prompt, reads an answer of at most max_len characters into answer
// (which holds max_len + 1 bytes). 1 when the answer is non-empty.
int read_prompt(const char *prompt, char *answer, int max_len);
// read_prompt for a one-key choice that also takes the extended keys
// (function keys, mouse clicks): one ends the input with its scan code in
// *extended and an empty answer; *extended is 0 after any other key.
int read_choice(const char *prompt, char *answer, int *extended);
// While on (1), Escape ends a prompt at once with an empty answer, so that
// a dialogue can be left at any of its questions; off (0, the start) it is
// typed like any other key. prompt_escaped: 1 when the last prompt ended so.
void escape_ends_prompts(int on);
int prompt_escaped();
// Yellow text for two pauses, then erased.
void show_message(const char *text);
// While set (not null), show_message hands its text to collect instead:
// nothing is drawn, no pause, no transcript line. For a check of many
// answers whose messages are shown afterwards, or not at all.
void divert_messages(void (*collect)(const char *text));
// printf-style convenience around show_message.
void show_message_f(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Red text that stays until the line is next cleared.
void show_notice(const char *text);
// A notice that stays until the next key; the line is then blank again and
// that key goes on to the next prompt as its first key.
void show_notice_until_key(const char *text);
// The second half of show_notice_until_key, for a notice already shown
// (and a panel closed over it since): waits for the key and holds it.
void keep_notice_until_key();
// COMPUTING_ON: "Computing..." and the empty progress bar; COMPUTING_OFF:
// a blank line.
enum ComputingLine { COMPUTING_OFF = 0, COMPUTING_ON = 1 };
void show_computing(ComputingLine line);
// The progress bar's segment of the step at time t, unit bar units wide;
// the kernel's selection (a run's plot area) is left as it was.
void advance_progress(double t, double unit, int colour);
// Forgets the segments' pixels kept from earlier runs: the next ones are
// found anew (tests compare the two).
void forget_progress_segments();
void message_pause();

// What a running computation shows on the prompt line while it goes on:
// "Computing..." and the bar, or the 1d Stairs' notice. ABORT_NONE: no
// computation runs.
enum AbortKind { ABORT_NONE = -1, ABORT_STAIRS = 0, ABORT_COMPUTING = 1 };

// The abort check of a running computation, called when a key is waiting:
// consumes the key; on ESC asks whether to abort. 1 = abort (extend_allowed
// cleared). Going on, the line of its kind comes back.
int ask_abort(AbortKind kind);
// A computation of that kind starts; ABORT_NONE: it has ended. While it
// runs, a key waiting after one of its messages is checked at once, so
// that Escape is heard during a flood of messages.
void watch_run_messages(AbortKind kind);
// The computation whose messages are watched, and whether the user aborted
// it at one of them; put back by reset_prompt_line.
struct RunMessageWatch {
    AbortKind watched_run = ABORT_NONE;
    int run_aborted = 0;
};
extern RunMessageWatch run_message_watch;
// 1 when the user aborted the running computation at one of its messages.
// Its further messages are not shown: the run stops at its next poll.
// Inline: the runs ask at every poll.
inline int aborted_at_message()
{
    return run_message_watch.run_aborted;
}

// Back to program start: no computation watched, no key held for the next
// prompt, Escape typed as a key. For reset_program_state.
void reset_prompt_line();
