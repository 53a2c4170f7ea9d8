// The Map Poinc dialog: the cut plane A x + B y + C z + D = 0 and the
// direction of the counted crossings. Changes only SetupState and the plane
// line of the Set up panel; computes nothing.
#pragma once

// Asks A, B, C, D (each -1000..1000, Enter keeps) until not all of A, B, C
// are 0, then the direction letter n or p.
void enter_cut_plane();
