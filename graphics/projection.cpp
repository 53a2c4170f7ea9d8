// The 3-D view state: rotation matrices (row vectors, v' = v.M), projection,
// perspective and the rotated-axes indicator. Reads and writes SetupState;
// draws only through the plot views. Must not depend on the orbit driver.
#include "graphics/projection.h"

#include <cmath>
#include <cstring>

#include "equations/rhs.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "shell/records/setup_state.h"

// Turns the picture by multiplying elementary rotations into matrices kept in SetupState:
// rotation_matrix_1 holds the whole turn about the window centre, rotation_matrix_2 its inverse
// and rotation_matrix_3 the turn without any shift. apply_rotation updates these three together,
// and they fit each other only while that holds. project_state sends a state through the first,
// apply_perspective scales such a point for an eye depth, and the indicator turns unit vectors by
// the third.
static const double PI = 3.14159265358979323846;

void rotation_matrix(int axis, double a, double m[16])
{
    const double c = std::cos(a), s = std::sin(a);
    identity_matrix(m);
    // The two coordinates that turn, in the order that makes the turn
    // counter-clockwise for row vectors (Y is the odd one out).
    int i = 1, j = 2;
    if (axis == 1) {
        i = 2;
        j = 0;
    } else if (axis == 2) {
        i = 0;
        j = 1;
    }
    // For axis 2 and 90 degrees, row 0 becomes (0, 1) and row 1 (-1, 0), so (1, 0, 0) turns into
    // (0, 1, 0). An axis other than 1 or 2 is taken as X.
    m[i * 4 + i] = c;
    m[i * 4 + j] = s;
    m[j * 4 + i] = -s;
    m[j * 4 + j] = c;
}

void translation_matrix(const ViewPoint &m, double out[16])
{
    identity_matrix(out);
    out[12] = m.x;
    out[13] = m.y;
    out[14] = m.z;
}

void matrix_multiply(const double a[16], const double b[16], double c[16])
{
    double t[16];
    for (int r = 0; r < 4; r++)
        for (int col = 0; col < 4; col++) {
            double sum = 0.0;
            for (int k = 0; k < 4; k++)
                sum += a[r * 4 + k] * b[k * 4 + col];
            t[r * 4 + col] = sum;
        }
    std::memcpy(c, t, sizeof t);
}

void transform_point(ViewPoint &v, const double m[16])
{
    const double in[4] = {v.x, v.y, v.z, v.w};
    double out[4];
    for (int col = 0; col < 4; col++)
        out[col] = in[0] * m[col] + in[1] * m[4 + col] + in[2] * m[8 + col] + in[3] * m[12 + col];
    v.x = out[0];
    v.y = out[1];
    v.z = out[2];
    v.w = out[3];
}

ViewPoint window_centre()
{
    ViewPoint m;
    m.x = (setup.x_max + setup.x_min) / 2;
    m.y = (setup.y_max + setup.y_min) / 2;
    m.z = (setup.z_max + setup.z_min) / 2;
    return m;
}

void reset_rotations()
{
    identity_matrix(setup.rotation_matrix_1);
    identity_matrix(setup.rotation_matrix_2);
    identity_matrix(setup.rotation_matrix_3);
    identity_matrix(setup.rotation_matrix_4);
}

void reset_3d_view()
{
    reset_rotations();
    setup.rotated = 0;
    setup.body_rotations_on = 0;
    setup.perspective_on = 0;
}

// T(-m).R.T(m): the rotation r about the window centre m.
static void about_centre(const double r[16], const ViewPoint &m, double out[16])
{
    ViewPoint neg;
    neg.x = -m.x;
    neg.y = -m.y;
    neg.z = -m.z;
    double to_origin[16], back[16];
    translation_matrix(neg, to_origin);
    translation_matrix(m, back);
    // The centre moves to the origin, the turn acts there, and the last product moves it back, so
    // m itself stays where it is.
    matrix_multiply(to_origin, r, out);
    matrix_multiply(out, back, out);
}

void apply_rotation(int axis, double degrees)
{
    const double a = degrees * PI / 180.0;
    // Read anew for each turn. If the window changes later, turns already multiplied in keep the
    // centre they were made with.
    const ViewPoint m = window_centre();
    double r[16], r_inv[16], turn[16], turn_inv[16];
    rotation_matrix(axis, a, r);
    rotation_matrix(axis, -a, r_inv);
    about_centre(r, m, turn);
    about_centre(r_inv, m, turn_inv);

    double *view = setup.rotation_matrix_1;
    double *view_inv = setup.rotation_matrix_2;
    double *pure = setup.rotation_matrix_3;
    if (setup.body_rotations_on) {
        // About the body's axes: the new turn acts before those applied so far.
        matrix_multiply(turn, view, view);
        matrix_multiply(r, pure, pure);
        // The inverse of a product has its factors in reverse order, so turn goes in front of view
        // but turn_inv goes behind view_inv. The other branch mirrors this.
        matrix_multiply(view_inv, turn_inv, view_inv);
    } else {
        matrix_multiply(view, turn, view);
        matrix_multiply(pure, r, pure);
        matrix_multiply(turn_inv, view_inv, view_inv);
    }
    setup.rotated = 1;
}

ViewPoint project_state(const double *x)
{
    ViewPoint p = axes_point(x);
    transform_point(p, setup.rotation_matrix_1);
    return p;
}

int apply_perspective(ViewPoint &p, double vp)
{
    const double d = vp - p.z;
    if (d > -1e-13 && d < 1e-13)
        return 0;
    const double s = (vp - setup.z_min) / d;
    p.x *= s;
    p.y *= s;
    if (!(p.x >= -BLOWUP_LIMIT && p.x <= BLOWUP_LIMIT && p.y >= -BLOWUP_LIMIT &&
          p.y <= BLOWUP_LIMIT)) {
        orbit_run.ic_out_of_bounds[orbit_run.current_ic] = 1;
        return 0;
    }
    return 1;
}

void update_rotation_indicator(IndicatorChange mode)
{
    if (setup.rotation_axes_on == 0 && mode != INDICATOR_ERASE)
        return;
    ViewPoint e[3];
    e[0].x = 1.0;
    e[1].y = 1.0;
    e[2].z = 1.0;
    for (ViewPoint &axis : e)
        transform_point(axis, setup.rotation_matrix_3);
    draw_rotation_axes(VIEW_PHASE_PORT, e[0], e[1], e[2], mode);
    draw_rotation_axes(VIEW_CUT_PLANE, e[0], e[1], e[2], mode);
}
