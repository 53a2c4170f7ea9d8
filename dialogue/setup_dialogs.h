// The setup dialogs started by the NUMERICS, UTILITIES and VISUALAID menus:
// each asks on the PromptLine, changes settings or parameter values of the
// current equation and redraws the fields and labels that show them.
// They compute nothing and never touch the window back-end directly.
#pragma once

void dimension_dialog();
void equation_dialog();
void parameter_dialog();
void time_dialog();
void step_dialog();
void initconds_dialog();
void algorithm_dialog();
void jumps_dialog();
void window_dialog();
// The views' min/max labels and the 1d Stairs axes after the window changed.
void show_window_labels();
void projection_dialog();
void xi_dialog();
void stairs_dialog();
