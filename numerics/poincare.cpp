// The Poincare cut of RunModes 3 and 6: side colours, interpolated crossings,
// the ring of the last 20 counted crossings, the MapPoinca points, the Prt
// Poinc lines and the ValuPoinc rows. Draws only through the plot views and
// the kernel's text; never reads the keyboard; allocates nothing.
#include "numerics/poincare.h"

#include <cmath>

#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/text_panels.h"
#include "numerics/listing.h"
#include "numerics/orbit_driver.h"
#include "numerics/run_data.h"

static const double PI = 3.14159265358979323846;

PoincareRun poincare_run;

void reset_poincare_run()
{
    poincare_run = PoincareRun{};
}

double plane_value(const ViewPoint &p)
{
    return setup.plane_a * p.x + setup.plane_b * p.y + setup.plane_c * p.z + setup.plane_d;
}

ViewPoint crossing_point(const ViewPoint &p0, const ViewPoint &p1)
{
    const double along = setup.plane_a * (p1.x - p0.x) + setup.plane_b * (p1.y - p0.y) +
                         setup.plane_c * (p1.z - p0.z);
    const double lambda = -plane_value(p0) / along;
    ViewPoint q;
    q.x = p0.x + lambda * (p1.x - p0.x);
    q.y = p0.y + lambda * (p1.y - p0.y);
    q.z = p0.z + lambda * (p1.z - p0.z);
    return q;
}

// Fz turns (A, B, C) into (r1, 0, C), Fy then into (0, 0, r2). Left alone
// for A = B = 0, where to_plane_coordinates does not use it.
static void compute_plane_frame()
{
    const double a = setup.plane_a, b = setup.plane_b, c = setup.plane_c;
    const double r1 = std::sqrt(a * a + b * b);
    if (r1 == 0.0)
        return;
    const double r2 = std::sqrt(r1 * r1 + c * c);
    double *fz = poincare_run.frame_z, *fy = poincare_run.frame_y;
    identity_matrix(fz);
    fz[0] = a / r1;
    fz[1] = -b / r1;
    fz[4] = b / r1;
    fz[5] = a / r1;
    identity_matrix(fy);
    fy[0] = c / r2;
    fy[2] = r1 / r2;
    fy[8] = -r1 / r2;
    fy[10] = c / r2;
}

void to_plane_coordinates(ViewPoint &q)
{
    if (setup.plane_a != 0.0 || setup.plane_b != 0.0) {
        transform_point(q, poincare_run.frame_z);
        transform_point(q, poincare_run.frame_y);
    } else if (setup.plane_c < 0.0) {
        // The normal points down: a half turn about y brings it up.
        double half_turn[16];
        rotation_matrix(1, PI, half_turn);
        transform_point(q, half_turn);
    }
}

void record_crossing(int k, double t, const ViewPoint &q)
{
    poincare_run.poincare_total += 1;
    poincare_run.poincare_last_slot =
        int16_t((poincare_run.poincare_last_slot + 1) % POINCARE_RING_SIZE);
    CrossingRecord &r = poincare_run.poincare_ring[poincare_run.poincare_last_slot];
    r.set = int16_t(k);
    r.time = t;
    r.u = q.x;
    r.v = q.y;
}

static void keep_previous(int k, const ViewPoint &p, double value)
{
    double *prev = poincare_run.cut_prev_point[k];
    prev[0] = p.x;
    prev[1] = p.y;
    prev[2] = p.z;
    prev[3] = p.w;
    poincare_run.cut_prev_value[k] = value;
}

static ViewPoint previous_point(int k)
{
    const double *prev = poincare_run.cut_prev_point[k];
    ViewPoint p;
    p.x = prev[0];
    p.y = prev[1];
    p.z = prev[2];
    p.w = prev[3];
    return p;
}

static int side_colour(double value)
{
    return value > 0 ? CUT_POSITIVE_COLOUR : CUT_NEGATIVE_COLOUR;
}

void poincare_start(CutStart mode)
{
    const bool plotting = (mode == CUT_PLOTTING);
    if (plotting)
        draw_list_panel(VIEW_VALUES_POINCARE);
    reset_pens();
    poincare_run.poincare_total = 0;
    poincare_run.poincare_last_slot = -1;
    compute_plane_frame();
    for (int k = 0; k < setup.ic_count; k++) {
        const ViewPoint p = picture_point(setup.ic_table[k]);
        const double value = plane_value(p);
        keep_previous(k, p, value);
        set_cut_colour(k, side_colour(value));
        if (plotting && std::fabs(setup.t_start) < 1e-13) {
            // The perspective marks the set current_ic when its image blows up.
            orbit_run.current_ic = k;
            plot_orbit_point(p, k, PLOT_CUT_AND_PHASE);
        }
    }
    poincare_run.cut_skip_first = (setup.t_start != 0.0) ? 1 : 0;
    poincare_run.cut_listing = plotting ? 0 : 1;
}

// The crossing of set k between its previous point (value s0) and p (value
// s), at the step of time t. Rare (a few per thousand steps): kept out of
// line, so the step that crosses nothing stays short.
__attribute__((noinline, cold)) static void handle_crossing(int k, const ViewPoint &p, double s0,
                                                            double s, double t, const double *state)
{
    const bool listing = poincare_run.cut_listing != 0;
    const bool flow = !is_map();
    // A step landing on the plane is its own crossing point.
    ViewPoint q = p;
    q.w = 1.0;
    if (s != 0.0)
        q = crossing_point(previous_point(k), p);
    if (!listing) {
        // The drawn orbit reaches the plane before it changes colour.
        if (flow)
            plot_orbit_point(q, k, PLOT_CUT_AND_PHASE);
        toggle_cut_colour(k);
    }
    const bool counted = setup.plane_direction == CROSSING_POSITIVE ? s0 < 0 : s0 > 0;
    if (!counted)
        return;
    if (listing)
        write_poincare_block(k, t, q);
    // The picture is an affine image of the state, so the state crosses at
    // the same fraction of the step as its picture.
    record_run_crossing(k, t, state, s != 0.0 ? s0 / (s0 - s) : 1.0);
    to_plane_coordinates(q);
    record_crossing(k, t, q);
    if (!listing && flow)
        plot_map_point(k, q.x, q.y);
}

void poincare_step(const double *state, double t)
{
    const int k = orbit_run.current_ic;
    const ViewPoint p = picture_point(state);
    const double s = plane_value(p);
    const double s0 = poincare_run.cut_prev_value[k];
    // A previous value of exactly 0 never starts a crossing.
    const bool crossing = (s0 < 0 && s >= 0) || (s0 > 0 && s <= 0);
    if (poincare_run.cut_skip_first)
        set_cut_colour(k, side_colour(s));
    else if (crossing)
        handle_crossing(k, p, s0, s, t, state);
    keep_previous(k, p, s);
    if (!poincare_run.cut_listing)
        plot_orbit_point(p, k, PLOT_CUT_AND_PHASE);
}

void poincare_end_shown_step()
{
    poincare_run.cut_skip_first = 0;
}

void show_poincare_values()
{
    if (!view_is_open(VIEW_VALUES_POINCARE) || setup.dimension < 3 || is_map())
        return;
    select_view_text(VIEW_VALUES_POINCARE, GK_NO_COLOUR);
    gk_set_text_colours(3, 0);
    const bool big = setup.big_view == VIEW_VALUES_POINCARE;
    const int32_t most = big ? POINCARE_RING_SIZE : 8;
    const float spacing = big ? 25.0f : 40.0f;
    float y = big ? 355.0f : 310.0f;
    const int32_t rows = poincare_run.poincare_total < most ? poincare_run.poincare_total : most;
    // Oldest shown record first; the newest sits in poincare_last_slot.
    int slot =
        (poincare_run.poincare_last_slot - rows + 1 + POINCARE_RING_SIZE) % POINCARE_RING_SIZE;
    for (int32_t i = 0; i < rows; i++, y -= spacing) {
        const CrossingRecord &r = poincare_run.poincare_ring[slot];
        const double columns[2] = {r.u, r.v};
        write_list_row(20.0f, y, r.set, r.time, columns, 2);
        slot = (slot + 1) % POINCARE_RING_SIZE;
    }
}
