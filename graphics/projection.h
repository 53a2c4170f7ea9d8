// The 3-D view state's operations: the rotation matrices kept in SetupState,
// the projection of a state into picture coordinates, the perspective and the
// rotated-axes indicator. Matrices are 4x4 doubles in homogeneous coordinates,
// row-major, applied to row vectors (v' = v.M; A.B applies A first). Draws only
// through the plot views; knows nothing of the orbit driver.
#pragma once

#include "shell/records/setup_state.h"

// A point of the picture: (x, y, z, w); w is 1.0 for every point the views get.
struct ViewPoint {
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};

// Elementary matrices, built on demand. axis 0 X, 1 Y, 2 Z; a in radians.
void rotation_matrix(int axis, double a, double m[16]);
// Identity with its last row replaced by (m.x, m.y, m.z, 1).
void translation_matrix(const ViewPoint &m, double out[16]);
// identity_matrix is SetupState's (shell/records/setup_state.h).
// c = a.b; c may be the same storage as a or b.
void matrix_multiply(const double a[16], const double b[16], double c[16]);
// v = v.m in place.
void transform_point(ViewPoint &v, const double m[16]);
// Centre of the 3-D window ((x_max + x_min)/2, ...), w = 1.
ViewPoint window_centre();

// The four rotation matrices of SetupState become the identity.
void reset_rotations();
// A new equation starts with a plain 3-D view: the matrices reset, not
// rotated, no body rotations, no perspective.
void reset_3d_view();
// Turns the view by a rotation about the centre of the 3-D window, without
// asking: axis 0..2, degrees. Combined about the fixed screen axes or about
// the body's axes by body_rotations_on; sets rotated = 1.
void apply_rotation(int axis, double degrees);

// Coordinate `axis` (1-based) of the state x; 0 for an axis number outside
// the state, which only a hand-edited saved screen can hold.
inline double axis_coordinate(const double *x, int axis)
{
    return (axis >= 1 && axis <= MAX_DIMENSION) ? x[axis - 1] : 0.0;
}

// The picture point of a state without rotation: (x[axis_x], x[axis_y], x[axis_z], 1).
inline ViewPoint axes_point(const double *x)
{
    ViewPoint p;
    p.x = axis_coordinate(x, setup.axis_x);
    p.y = axis_coordinate(x, setup.axis_y);
    p.z = axis_coordinate(x, setup.axis_z);
    return p;
}

// axes_point(x).rotation_matrix_1; x holds dimension coordinates.
ViewPoint project_state(const double *x);

// The point of a state in the picture: project_state when rotated, else axes_point.
inline ViewPoint picture_point(const double *x)
{
    return setup.rotated ? project_state(x) : axes_point(x);
}
// Scales p.x and p.y for the eye at depth vp (z_min stays in place). 0 when
// p lies within 1e-13 of the eye's depth (p unchanged) or the image leaves
// -1e7..1e7 (then the set current_ic is marked out of bounds).
int apply_perspective(ViewPoint &p, double vp);

// What update_rotation_indicator and draw_rotation_axes do to the indicator.
enum IndicatorChange { INDICATOR_DRAW = -1, INDICATOR_ERASE = 0, INDICATOR_REDRAW = 1 };

// Draws the rotated-axes indicator, erases it, or erases and draws it again;
// does nothing when rotation_axes_on is 0 and the change is not an erase.
void update_rotation_indicator(IndicatorChange change);
