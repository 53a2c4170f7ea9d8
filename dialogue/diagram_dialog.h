// The questions of the orbit diagram: the swept parameter and its range, the
// plotted coordinate and its range, the transient and the points per column.
// Each shows its current value and Enter alone keeps it. Computes nothing.
#pragma once

#include "numerics/orbit_diagram.h"

// Fills d with the defaults for the current equation and method when it
// holds none for them (another equation, a map instead of a flow), or when
// its parameter or coordinate no longer exists.
void diagram_defaults(OrbitDiagram &d);
// Asks every question of the diagram into d.
void diagram_dialog(OrbitDiagram &d);
