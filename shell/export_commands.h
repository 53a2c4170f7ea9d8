// The function keys at "Make a choice: " that write files for use
// elsewhere (F5 figure, F6 data, F8 screen) and the one that applies a
// built-in's suggested settings (F7). Each ends with one notice or message.
#pragma once

void figure_command();
void run_data_command();
void suggested_settings_command();
void screen_png_command();
