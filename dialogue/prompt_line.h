// The PromptLine: prompts with their one-line editor, messages, notices,
// the computing notice and the progress bar. All dialogue goes through here.
#pragma once

// Shows prompt, reads an answer of at most max_len characters into answer
// (which holds max_len + 1 bytes). 1 when the answer is non-empty.
int read_prompt(const char *prompt, char *answer, int max_len);
// Yellow text for two pauses, then erased.
void show_message(const char *text);
// printf-style convenience around show_message.
void show_message_f(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Red text that stays until the line is next cleared.
void show_notice(const char *text);
// on == 1: "Computing..." and the empty progress bar; otherwise a blank line.
void show_computing(int on);
void advance_progress(double t, double unit, int colour);
void message_pause();
