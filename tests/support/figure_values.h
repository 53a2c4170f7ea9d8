// Test support: the figure record of every view as one list of numbers,
// for comparing what two roads of a run leave behind.
#pragma once

#include <vector>

// Per view kind and strand: the kind, the strand's role, set and dots,
// then its points.
std::vector<float> figure_of_views();
