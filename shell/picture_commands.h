// The UTILITIES commands of the cut plane, the flow and the direction field
// pictures: their refusals and questions before the numerical engine runs.
#pragma once

// Prt Poinc: lists the counted crossings of the cut plane to a file.
void prt_poinc_command();
// Flow: the orbits of an n x n grid (n asked, 2..30) in the PhasePort.
void draw_flow();
// Dir Field: the direction field on an n x n grid (n asked, 2..40).
void draw_direction_field();
