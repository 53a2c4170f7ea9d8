// The run-control commands (Go, Orbit, Xtend, View point) and the VISUALAID
// toggles, rotations and EraseRota, each with its checks and messages. The
// menu calls these and marks the buttons; they never read keys themselves
// except through the validated input of the dialogue.
#pragma once

// 1 when the step's sign fits t_start and t_end, else 0 after
// "Step size and Time not compatible!".
int step_time_compatible();

void run_go();
void run_orbit();
void run_xtend();
// The View point question of Persp- (dimension >= 3 checked by the caller).
void ask_view_point();

// VISUALAID: Body-, Axes-, RotAx-, Flash-, Persp-, X/Y/Z-Rotate (axis 0..2)
// and EraseRota.
void toggle_body_rotations();
void toggle_axes();
void toggle_rotation_axes();
void toggle_flash();
void toggle_perspective();
enum RotationAxis { ROTATE_X = 0, ROTATE_Y = 1, ROTATE_Z = 2 };
void rotate_command(RotationAxis axis);
void erase_rotations();
