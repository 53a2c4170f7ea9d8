// The title screen shown while start-up goes on.
#pragma once

void show_title_screen();
