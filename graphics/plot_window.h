// World windows of the plot views, shared by the plot view files and the
// direction field.
// A window of no width or height (possible after a Restore) would turn the
// kernel's world coordinates off, so such a window is refused and nothing
// is drawn instead of landing at device pixels.
#pragma once

// gk_set_world with the window as floats; 0 (nothing set) when it is empty,
// reversed limits being allowed.
int set_plot_window(double x_min, double y_min, double x_max, double y_max);
// (x_min, y_min)-(x_max, y_max) of SetupState.
int set_phase_window();
