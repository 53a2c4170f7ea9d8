// The figure record: strands of world points per view kind, fed beside the
// screen's own drawing by the plot points, the direction field and the
// additions that draw into the views. A view's lists get their whole bound
// at its first point and keep it, so no run allocates while it draws.
#include "graphics/figure_record.h"

#include <cstddef>
#include <cmath>
#include <cstring>

FigureView figure_views[VIEW_KIND_COUNT + 1];
FigureArena figure_arena;

void open_figure_arena(size_t bytes)
{
    if (figure_arena.start)
        return;
    // Address space only: pages are touched as points arrive. Never freed:
    // the record's lists hold their part of it for the process's life.
    figure_arena.start = figure_arena.next = new unsigned char[bytes];
    figure_arena.end = figure_arena.start + bytes;
}

namespace {

// Words of the largest dot bitmap: the big slot's plot area in quarter pixels.
constexpr size_t MAX_CELL_WORDS = (640 * 4 + 1) * (350 * 4 + 1) / 64 + 1;

FigureView *view_of(int kind)
{
    return kind >= 1 && kind <= VIEW_KIND_COUNT ? &figure_views[kind] : nullptr;
}

bool valid_set(int set)
{
    return set >= 0 && set < FIGURE_SETS;
}

bool full(FigureView &v, size_t more_strands)
{
    if (v.points.size() < FIGURE_MAX_POINTS &&
        v.strands.size() + more_strands <= FIGURE_MAX_STRANDS)
        return false;
    ++v.dropped;
    return true;
}

// A quarter screen pixel in world units of kind; 0 when the view has no window.
void set_quarter_pixel(int kind, FigureView &v)
{
    double w[4], pw, ph;
    v.quarter_x = v.quarter_y = 0;
    if (!figure_view_window(kind, w, &pw, &ph))
        return;
    v.quarter_x = std::fabs(w[2] - w[0]) / (4 * pw);
    v.quarter_y = std::fabs(w[3] - w[1]) / (4 * ph);
}

void push(FigureView &v, int strand, double x, double y)
{
    if (v.points.capacity() == 0) {
        // Address space only: pages are touched as points arrive.
        v.points.reserve(FIGURE_MAX_POINTS);
        v.strands.reserve(FIGURE_MAX_STRANDS);
    }
    FigureStrandInfo &s = v.strands[size_t(strand)];
    s.last_x = float(x);
    s.last_y = float(y);
    v.points.push_back({s.last_x, s.last_y, uint32_t(strand)});
}

int new_strand(int kind, FigureView &v, FigureRole role, int set, bool dots)
{
    if (v.strands.capacity() == 0)
        v.strands.reserve(FIGURE_MAX_STRANDS);
    // The window cannot change while a strand grows: a run keeps it.
    set_quarter_pixel(kind, v);
    FigureStrandInfo s;
    s.role = role;
    s.set = uint8_t(set);
    s.dots = dots;
    v.strands.push_back(s);
    return int(v.strands.size()) - 1;
}

}  // namespace

void reserve_figure_record()
{
    // Each list's part, rounded up for its alignment.
    const size_t per_view = FIGURE_MAX_POINTS * sizeof(FigurePoint) +
                            FIGURE_MAX_STRANDS * sizeof(FigureStrandInfo) +
                            MAX_CELL_WORDS * sizeof(uint64_t) + 3 * alignof(std::max_align_t);
    open_figure_arena(VIEW_KIND_COUNT * per_view);
    for (int kind = 1; kind <= VIEW_KIND_COUNT; ++kind) {
        FigureView &v = figure_views[kind];
        v.points.reserve(FIGURE_MAX_POINTS);
        v.strands.reserve(FIGURE_MAX_STRANDS);
        v.cells.reserve(MAX_CELL_WORDS);
    }
}

void reset_figure_record()
{
    for (int kind = 1; kind <= VIEW_KIND_COUNT; ++kind)
        figure_clear(kind);
}

void figure_clear(int kind)
{
    // Values Poinc lists the map's crossings: with the map closed it keeps
    // their dots for the figure.
    if (kind == VIEW_VALUES_POINCARE && !view_is_open(VIEW_MAP_POINCARE))
        kind = VIEW_MAP_POINCARE;
    FigureView *v = view_of(kind);
    if (!v)
        return;
    v->points.clear();
    v->strands.clear();
    v->cells.clear();
    v->dropped = 0;
    for (int &o : v->open)
        o = -1;
    std::memset(v->dot_strand, 0, sizeof v->dot_strand);
}

void figure_line_join(int kind, FigureRole role, int set, double x, double y, bool start)
{
    FigureView *v = view_of(kind);
    if (!v || !valid_set(set))
        return;
    int &open = v->open[set];
    const bool finite = std::isfinite(x) && std::isfinite(y);
    if (!start && open >= 0 && finite) {
        FigureStrandInfo &s = v->strands[size_t(open)];
        const float lx = s.last_x, ly = s.last_y;
        if (s.role == role) {
            // The common step: merged, or one more point of the same line.
            if (std::fabs(x - lx) < v->quarter_x && std::fabs(y - ly) < v->quarter_y)
                return;
            if (v->points.size() >= FIGURE_MAX_POINTS) {
                ++v->dropped;
                return;
            }
            s.last_x = float(x);
            s.last_y = float(y);
            v->points.push_back({s.last_x, s.last_y, uint32_t(open)});
            return;
        }
        if (full(*v, 1))
            return;
        open = new_strand(kind, *v, role, set, false);
        push(*v, open, lx, ly);
        push(*v, open, x, y);
        return;
    }
    open = -1;
    if (!finite || full(*v, 1))
        return;
    open = new_strand(kind, *v, role, set, false);
    push(*v, open, x, y);
}

void figure_segment(int kind, FigureRole role, double x1, double y1, double x2, double y2)
{
    FigureView *v = view_of(kind);
    if (!v || full(*v, 1))
        return;
    const int s = new_strand(kind, *v, role, 0, false);
    push(*v, s, x1, y1);
    push(*v, s, x2, y2);
}

void figure_add_point(int kind, FigureRole role, int set, double x, double y)
{
    FigureView *v = view_of(kind);
    double w[4], pw, ph;
    if (!v || !valid_set(set) || role >= FIGURE_ROLE_COUNT ||
        !figure_view_window(kind, w, &pw, &ph))
        return;
    // Only dots inside the window show; each quarter-pixel cell keeps one.
    const double fx = (x - w[0]) / (w[2] - w[0]), fy = (y - w[1]) / (w[3] - w[1]);
    if (!(fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1))
        return;
    const int cols = int(4 * pw) + 1, rows = int(4 * ph) + 1;
    if (v->cells.empty() || std::memcmp(v->window, w, sizeof w) != 0) {
        if (v->cells.capacity() == 0)
            v->cells.reserve(MAX_CELL_WORDS);
        v->cells.assign(size_t(cols) * size_t(rows) / 64 + 1, 0);
        std::memcpy(v->window, w, sizeof w);
    }
    const size_t cell = size_t(int(fy * (rows - 1))) * size_t(cols) + size_t(int(fx * (cols - 1)));
    uint64_t &word = v->cells[cell / 64];
    const uint64_t bit = uint64_t(1) << (cell % 64);
    if (word & bit)
        return;
    int &index = v->dot_strand[role][set];
    if (full(*v, index == 0 ? 1 : 0))
        return;
    word |= bit;
    if (index == 0)
        index = new_strand(kind, *v, role, set, true) + 1;
    push(*v, index - 1, x, y);
}

std::vector<FigureStrand> figure_strands(int kind)
{
    std::vector<FigureStrand> out;
    const FigureView *v = view_of(kind);
    if (!v)
        return out;
    out.resize(v->strands.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i].info = v->strands[i];
    for (const FigurePoint &p : v->points) {
        std::vector<float> &xy = out[p.strand].xy;
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    return out;
}
