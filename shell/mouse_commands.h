// What a click does at "Make a choice: ". Both act only inside the plot area
// of an open PhasePort or Cut Plane whose picture is the plain window (not
// rotated, no perspective); a click anywhere else does nothing.
#pragma once

// Left click at screen pixel (px, py): the first initial-condition set takes
// the clicked point on the view's two axes (its other coordinates kept), the
// Set up panel shows it, and Orbit runs from it (Go for a difference equation).
void click_orbit(int px, int py);
// Right click: the equilibrium (fixed point of a map) nearest to the clicked
// point, the other coordinates from the first set, marked with a yellow
// cross and told in a notice that stays until the next key.
void click_equilibrium(int px, int py);
// Left drag from (px1, py1) to (px2, py2), starting in the plot area: the
// rectangle becomes the window of the view's two axes, as WindoSize sets
// it, the plots are cleared and Go runs again. The end is kept inside the
// plot area; a rectangle under two pixels wide or high does nothing.
void drag_window(int px1, int py1, int px2, int py2);
