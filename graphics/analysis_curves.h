// The curves of the phase-plane analysis as last drawn, in world
// coordinates, for code that draws the views again elsewhere (figures): the
// separatrices of the last saddle as states, the nullclines of the PhasePort
// as segments of its window. Filled by their commands; emptied with the
// plots by clear_views.
#pragma once

#include <array>
#include <vector>

#include "shell/records/setup_state.h"

// Colours no other picture uses: the unstable and the stable separatrices.
constexpr int SEPARATRIX_UNSTABLE_COLOUR = 6;
constexpr int SEPARATRIX_STABLE_COLOUR = 8;
// The nullclines where the horizontal and where the vertical axis's
// coordinate has derivative 0 (flows, whose orbits take the dim colours).
constexpr int NULLCLINE_COLOURS[2] = {13, 11};

using CurveState = std::array<double, MAX_DIMENSION>;

struct SeparatrixBranch {
    int unstable = 0;  // 1 unstable, 0 stable
    // States from the saddle outwards; a point with gap set starts a new
    // line (a map's manifold where consecutive points lie far apart).
    std::vector<CurveState> points;
    std::vector<unsigned char> gap;
};

struct NullclineSegment {
    int coordinate;  // 0: the horizontal axis's derivative is 0, 1: the vertical's
    double x1, y1, x2, y2;
};

struct AnalysisCurves {
    int dimension = 0;  // of the separatrices' states
    double saddle[MAX_DIMENSION] = {};
    std::vector<SeparatrixBranch> separatrices;
    int nullcline_axis_x = 0, nullcline_axis_y = 0;  // PhasePort axes they lie on
    std::vector<NullclineSegment> nullclines;
};
extern AnalysisCurves analysis_curves;

void reset_analysis_curves();
