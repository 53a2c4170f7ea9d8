// The figure record: strands of world points per view kind, fed beside the
// screen's own drawing by the plot points, the direction field and the
// additions that draw into the views.
#include "graphics/figure_record.h"

#include <cmath>
#include <cstring>

FigureView figure_views[VIEW_KIND_COUNT + 1];

namespace {

FigureView *view_of(int kind)
{
    return kind >= 1 && kind <= VIEW_KIND_COUNT ? &figure_views[kind] : nullptr;
}

bool valid_set(int set) { return set >= 0 && set < FIGURE_SETS; }

bool full(FigureView &v)
{
    if (v.points < FIGURE_MAX_POINTS) return false;
    ++v.dropped;
    return true;
}

// Merge distances of a quarter screen pixel in world units of kind; 0 when
// the view has no window now.
struct Quarter {
    double x = 0, y = 0;
};

Quarter quarter_pixel(int kind)
{
    double w[4], pw, ph;
    Quarter q;
    if (!figure_view_window(kind, w, &pw, &ph)) return q;
    q.x = std::fabs(w[2] - w[0]) / (4 * pw);
    q.y = std::fabs(w[3] - w[1]) / (4 * ph);
    return q;
}

FigureStrand &new_strand(int kind, FigureView &v, FigureRole role, int set, bool dots)
{
    // The window cannot change while a strand grows: a run keeps it.
    const Quarter q = quarter_pixel(kind);
    v.quarter_x = q.x;
    v.quarter_y = q.y;
    v.strands.emplace_back();
    FigureStrand &s = v.strands.back();
    s.role = role;
    s.set = set;
    s.dots = dots;
    return s;
}

void push(FigureView &v, FigureStrand &s, double x, double y)
{
    s.xy.push_back(float(x));
    s.xy.push_back(float(y));
    ++v.points;
}

} // namespace

void reset_figure_record()
{
    for (int kind = 1; kind <= VIEW_KIND_COUNT; ++kind) figure_clear(kind);
}

void figure_clear(int kind)
{
    // Values Poinc lists the map's crossings: with the map closed it keeps
    // their dots for the figure.
    if (kind == VIEW_VALUES_POINCARE && !view_is_open(VIEW_MAP_POINCARE)) kind = VIEW_MAP_POINCARE;
    if (FigureView *v = view_of(kind)) {
        // swap() gives the memory back; clear() would keep it.
        FigureView empty;
        std::swap(*v, empty);
    }
}

void figure_line_to(int kind, FigureRole role, int set, double x, double y, bool start)
{
    FigureView *v = view_of(kind);
    if (!v || !valid_set(set)) return;
    int &open = v->open[set];
    if (!std::isfinite(x) || !std::isfinite(y)) {
        open = -1;
        return;
    }
    if (!start && open >= 0) {
        FigureStrand &s = v->strands[size_t(open)];
        const float lx = s.xy[s.xy.size() - 2], ly = s.xy.back();
        if (s.role == role) {
            if (std::fabs(x - lx) < v->quarter_x && std::fabs(y - ly) < v->quarter_y) return;
            if (!full(*v)) push(*v, s, x, y);
            return;
        }
        if (full(*v)) return;
        FigureStrand &next = new_strand(kind, *v, role, set, false);
        next.xy = {lx, ly};
        push(*v, next, x, y);
        open = int(v->strands.size()) - 1;
        return;
    }
    if (full(*v)) return;
    push(*v, new_strand(kind, *v, role, set, false), x, y);
    open = int(v->strands.size()) - 1;
}

void figure_segment(int kind, FigureRole role, double x1, double y1, double x2, double y2)
{
    FigureView *v = view_of(kind);
    if (!v || full(*v)) return;
    FigureStrand &s = new_strand(kind, *v, role, 0, false);
    push(*v, s, x1, y1);
    push(*v, s, x2, y2);
}

void figure_add_point(int kind, FigureRole role, int set, double x, double y)
{
    FigureView *v = view_of(kind);
    double w[4], pw, ph;
    if (!v || !valid_set(set) || role >= FIGURE_ROLE_COUNT || !figure_view_window(kind, w, &pw, &ph)) return;
    // Only dots inside the window show; each quarter-pixel cell keeps one.
    const double fx = (x - w[0]) / (w[2] - w[0]), fy = (y - w[1]) / (w[3] - w[1]);
    if (!(fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1)) return;
    const int cols = int(4 * pw) + 1, rows = int(4 * ph) + 1;
    if (v->cells.empty() || std::memcmp(v->window, w, sizeof w) != 0) {
        v->cells.assign(size_t(cols) * size_t(rows) / 64 + 1, 0);
        std::memcpy(v->window, w, sizeof w);
    }
    const size_t cell = size_t(int(fy * (rows - 1))) * size_t(cols) + size_t(int(fx * (cols - 1)));
    uint64_t &word = v->cells[cell / 64];
    const uint64_t bit = uint64_t(1) << (cell % 64);
    if (word & bit) return;
    if (full(*v)) return;
    word |= bit;
    int &index = v->dot_strand[role][set];
    if (index == 0) {
        new_strand(kind, *v, role, set, true);
        index = int(v->strands.size());
    }
    push(*v, v->strands[size_t(index - 1)], x, y);
}
