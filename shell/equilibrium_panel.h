// The panel a right click opens over the views when it finds an
// equilibrium (or a map's fixed point): the equation, every coordinate, the
// kind, each eigenvalue with its unit eigenvector, and S for the
// separatrices of a saddle.
#pragma once

#include "graphics/info_panel.h"
#include "numerics/equilibrium.h"

// The panel's lines; the last offers S when offer_separatrices is 1.
void equilibrium_panel_lines(const Equilibrium &e, int is_map, int offer_separatrices,
                             InfoPanel &panel);

// Shows the panel until a key, which closes it (the screen as it was) and
// is used up; 1 when that key was S (either case) and S was offered.
int show_equilibrium_panel(const Equilibrium &e, int is_map);
