// The geometry of the plot views as the runs draw it, kept for vector
// figures: per view kind, polylines and dots in the view's world
// coordinates with a colour role, points closer than a quarter pixel of the
// screen merged, bounded in memory, cleared with the view.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/figure_arena.h"
#include "graphics/layout.h"

// What a piece of geometry shows; the figure picks its colour by role (and
// by set where the role has one colour per set).
enum FigureRole : uint8_t {
    FIGURE_ORBIT,         // orbit lines and map dots, coloured by set
    FIGURE_CUT_POSITIVE,  // Cut Plane orbit on the positive side of the plane
    FIGURE_CUT_NEGATIVE,  // and on the other side
    FIGURE_STAIRS_GRAPH,  // the graph of the 1d Stairs map
    FIGURE_COBWEB,        // its cobweb
    FIGURE_GRID,          // grid points of Flow and Dir Field
    FIGURE_FIELD,         // direction field segments
    FIGURE_MARK,          // a marked point (an equilibrium found)
    FIGURE_SEPARATRIX,    // an unstable separatrix
    FIGURE_NULLCLINE,     // where the horizontal axis' coordinate stands still
    FIGURE_DIAGRAM,       // orbit diagram points
    FIGURE_NULLCLINE_2,   // where the vertical axis' coordinate stands still
    FIGURE_SEPARATRIX_STABLE,
    FIGURE_ROLE_COUNT
};

// Sets that have their own strands: the six initial conditions and two more
// for the additions that draw without a set (separatrices, nullclines).
constexpr int FIGURE_SETS = 8;
// Points and strands kept per view: a Go of any length stays within a few
// megabytes. Past them points are only counted.
constexpr size_t FIGURE_MAX_POINTS = 400000;
constexpr size_t FIGURE_MAX_STRANDS = 65536;

// One point of a strand: the strands of several sets interleave as drawn.
struct FigurePoint {
    float x, y;
    uint32_t strand;
};

// A polyline or a set of dots of one role and set.
struct FigureStrandInfo {
    FigureRole role = FIGURE_ORBIT;
    uint8_t set = 0;
    bool dots = false;
    float last_x = 0, last_y = 0;  // its newest point
};

struct FigureView {
    std::vector<FigurePoint, FigureAllocator<FigurePoint>> points;
    std::vector<FigureStrandInfo, FigureAllocator<FigureStrandInfo>> strands;
    int64_t dropped = 0;                                       // points past the bounds
    int open[FIGURE_SETS] = {-1, -1, -1, -1, -1, -1, -1, -1};  // per set: strand a line continues
    int dot_strand[FIGURE_ROLE_COUNT][FIGURE_SETS] = {};       // per role and set: strand index + 1
    std::vector<uint64_t, FigureAllocator<uint64_t>> cells;  // quarter-pixel cells already holding a dot
    double window[4] = {};                // the window the cells were made for
    double quarter_x = 0, quarter_y = 0;  // a quarter pixel in world units
};

extern FigureView figure_views[VIEW_KIND_COUNT + 1];

// All views empty. For tests and program start.
void reset_figure_record();
// Gives every view's lists their whole bound now (address space only), so
// that not even a view's first run allocates; a view without it gets it at
// its first point.
void reserve_figure_record();
// The view of kind empty, as its plot area is wiped; its memory is kept for
// the next run, which then allocates nothing. Values Poinc, when the
// Poincare map is closed, keeps the map's dots in the map's record (the
// figure shows them in its place), so wiping it empties that record.
void figure_clear(int kind);
// figure_line_to for every case: the inline part below takes only the
// common step, a finite point of the open line in its own role.
void figure_line_join(int kind, FigureRole role, int set, double x, double y, bool start);
// A line of set to (x, y) of the view of kind; start begins a new polyline
// there. A role other than the line's own goes on in a new polyline from
// the last point, so that a change of colour leaves no gap. Inline: a run
// that shows every step comes here once a step.
inline void figure_line_to(int kind, FigureRole role, int set, double x, double y, bool start)
{
    if (!start && kind >= 1 && kind <= VIEW_KIND_COUNT && set >= 0 && set < FIGURE_SETS) {
        FigureView &v = figure_views[kind];
        const int open = v.open[set];
        if (open >= 0 && std::isfinite(x) && std::isfinite(y) &&
            v.strands[size_t(open)].role == role) {
            FigureStrandInfo &s = v.strands[size_t(open)];
            // Merged, or one more point of the same line.
            if (std::fabs(x - s.last_x) < v.quarter_x && std::fabs(y - s.last_y) < v.quarter_y)
                return;
            if (v.points.size() >= FIGURE_MAX_POINTS) {
                ++v.dropped;
                return;
            }
            s.last_x = float(x);
            s.last_y = float(y);
            v.points.push_back({s.last_x, s.last_y, uint32_t(open)});
            return;
        }
    }
    figure_line_join(kind, role, set, x, y, start);
}
// One segment, a polyline of its own.
void figure_segment(int kind, FigureRole role, double x1, double y1, double x2, double y2);
// A dot; a second dot in the same quarter-pixel cell of the window is not kept.
void figure_add_point(int kind, FigureRole role, int set, double x, double y);

// A strand with its points, gathered for a figure.
struct FigureStrand {
    FigureStrandInfo info;
    std::vector<float> xy;
};
// The strands of kind in the order they began.
std::vector<FigureStrand> figure_strands(int kind);

// The kind whose window and slot a figure of kind uses: the Poincare map
// takes Values Poinc's slot while only that is open.
int figure_slot_kind(int kind);
// The world window of kind's plot area and its size in screen pixels (in
// the slot of figure_slot_kind); 0 for a kind that has none or is not open.
int figure_view_window(int kind, double window[4], double *pixels_w, double *pixels_h);
