// The function keys at "Make a choice: " that write files for use
// elsewhere (F5 figure, F6 data, F8 screen) and the one that applies a
// built-in's suggested settings (F7). Each ends with one notice or message.
#pragma once

#include <cstddef>

#include "graphics/kernel/figure_scene.h"

void figure_command();
// Writes scene as the next free kalivo-figure-N.svg and .pdf and puts the
// notice naming them into notice; 0 (the message shown) when it cannot.
int write_figure_files(const FigureScene &scene, char *notice, size_t size);
void run_data_command();
void suggested_settings_command();
void screen_png_command();
// The screen as it is into the next kalivo-screen-N.png; 1 with the notice
// that names it, 0 after a message.
int write_screen_png(char *notice, size_t size);
