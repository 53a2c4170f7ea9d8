// F2 at "Make a choice: ": the nullclines of a flow drawn in the open,
// unrotated PhasePort, each in its own colour, at the plot area's pixel
// resolution, kept in analysis_curves; a message where there are none to draw.
#pragma once

// draw_nullclines, then a notice naming the colours until the next key.
void run_nullclines();
// Finds, keeps and draws the nullclines; 0 after the message of a refusal.
int draw_nullclines();
