// Marching squares over the PhasePort window: one evaluation of the right-
// hand side per grid point, edge crossings by linear interpolation, each
// crossing checked at the point found so that a pole is not taken for a
// zero, and the saddle cells resolved by the value at their centre.
#include "numerics/nullclines.h"

#include <cmath>

#include "equations/rhs.h"
#include "expr/evaluator.h"
#include "shell/records/setup_state.h"

namespace {

// A crossing whose value there is at least this share of the larger end's
// is a jump through a pole, not a zero.
constexpr double POLE_SHARE = 0.5;

struct Grid {
    int columns, rows;
    double x0, y0, dx, dy;
    std::vector<double> values[2];  // (rows + 1) x (columns + 1), per nullcline

    double x(double i) const { return x0 + i * dx; }
    double y(double j) const { return y0 + j * dy; }
    double at(int c, int i, int j) const { return values[c][(size_t)j * (columns + 1) + i]; }
};

int coordinate_index(int axis)
{
    return axis >= 1 && axis <= setup.dimension ? axis - 1 : -1;
}

// Both derivatives at window point (x, y), the other coordinates from set 1.
void derivatives(double x, double y, double *out)
{
    double state[MAX_DIMENSION], r[MAX_DIMENSION] = {};
    for (int i = 0; i < MAX_DIMENSION; i++)
        state[i] = setup.ic_table[0][i];
    const int ix = coordinate_index(setup.axis_x), iy = coordinate_index(setup.axis_y);
    if (ix >= 0)
        state[ix] = x;
    if (iy >= 0)
        state[iy] = y;
    const long faults = evaluation_faults.count;
    evaluate_rhs(state, r, RHS_UNCHECKED);
    // A point where the formula faulted (a pole's division by 0) has no value.
    const bool faulted = evaluation_faults.count != faults;
    out[0] = ix >= 0 && !faulted ? r[ix] : NAN;
    out[1] = iy >= 0 && !faulted ? r[iy] : NAN;
}

struct Crossing {
    bool found;
    double x, y;
};

// Where nullcline c crosses the edge from grid point (i0, j0) to (i1, j1).
Crossing edge_crossing(const Grid &g, int c, int i0, int j0, int i1, int j1)
{
    const double a = g.at(c, i0, j0), b = g.at(c, i1, j1);
    if (!std::isfinite(a) || !std::isfinite(b) || (a > 0) == (b > 0))
        return {false, 0, 0};
    const double t = a / (a - b);
    const double x = g.x(i0 + t * (i1 - i0)), y = g.y(j0 + t * (j1 - j0));
    double v[2];
    derivatives(x, y, v);
    if (!(std::fabs(v[c]) < POLE_SHARE * std::fmax(std::fabs(a), std::fabs(b))))
        return {false, 0, 0};
    return {true, x, y};
}

void add(std::vector<NullclineSegment> &out, int c, const Crossing &p, const Crossing &q)
{
    // Two crossings on one grid point (a curve through it) make no segment.
    if (p.found && q.found && (p.x != q.x || p.y != q.y))
        out.push_back(NullclineSegment{c, p.x, p.y, q.x, q.y});
}

// Edges 0 bottom, 1 right, 2 top, 3 left of cell (i, j).
void march_cell(const Grid &g, int c, int i, int j, std::vector<NullclineSegment> &out)
{
    const Crossing e[4] = {
        edge_crossing(g, c, i, j, i + 1, j), edge_crossing(g, c, i + 1, j, i + 1, j + 1),
        edge_crossing(g, c, i, j + 1, i + 1, j + 1), edge_crossing(g, c, i, j, i, j + 1)};
    const int found = e[0].found + e[1].found + e[2].found + e[3].found;
    if (found == 2) {
        const Crossing *p = nullptr;
        for (const Crossing &k : e)
            if (k.found) {
                if (p)
                    add(out, c, *p, k);
                p = &k;
            }
        return;
    }
    if (found != 4)
        return;
    // A saddle cell: the centre's sign says which corners the curves cut off.
    double v[2];
    derivatives(g.x(i + 0.5), g.y(j + 0.5), v);
    if ((v[c] > 0) == (g.at(c, i, j) > 0)) {
        add(out, c, e[0], e[1]);
        add(out, c, e[2], e[3]);
    } else {
        add(out, c, e[0], e[3]);
        add(out, c, e[1], e[2]);
    }
}

}  // namespace

void find_nullclines(int columns, int rows, std::vector<NullclineSegment> &out)
{
    out.clear();
    Grid g{columns < 1 ? 1 : columns, rows < 1 ? 1 : rows, setup.x_min, setup.y_min, 0, 0, {}};
    g.dx = (setup.x_max - setup.x_min) / g.columns;
    g.dy = (setup.y_max - setup.y_min) / g.rows;
    const size_t nodes = (size_t)(g.columns + 1) * (g.rows + 1);
    g.values[0].resize(nodes);
    g.values[1].resize(nodes);
    // The grid's faults are counted, not said point by point.
    evaluation_faults.quiet++;
    for (int j = 0; j <= g.rows; j++)
        for (int i = 0; i <= g.columns; i++) {
            double v[2];
            derivatives(g.x(i), g.y(j), v);
            g.values[0][(size_t)j * (g.columns + 1) + i] = v[0];
            g.values[1][(size_t)j * (g.columns + 1) + i] = v[1];
        }
    for (int c = 0; c < 2; c++)
        for (int j = 0; j < g.rows; j++)
            for (int i = 0; i < g.columns; i++)
                march_cell(g, c, i, j, out);
    evaluation_faults.quiet--;
}
