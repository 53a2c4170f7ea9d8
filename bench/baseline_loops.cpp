// The hand-written loops of baseline_loops.h that run fastest without
// vectorising (all but one).
#include "bench/baseline_loops.h"

#include <cmath>

#include "bench/unrolled_rk4.h"
#include "graphics/kernel/gk.h"

using namespace unrolled_rk4;

void lorenz_loop(double *x, double s, double r, double b, double h, long steps)
{
    rk4_loop<3>(Lorenz{s, r, b}, x, h, steps);
}

void pendulum_loop(double *x, const double *p, double h, long steps)
{
    const double c = p[0], g = p[1], l = p[2], m = p[3];
    rk4_loop<2>(
        [=](const double *v, double *d) {
            d[0] = v[1];
            d[1] = (g * std::sin(v[0]) + c / m * v[1]) * -(1.0 / l);
        },
        x, h, steps);
}

void lorenz96_loop(double *x, double f, double h, long steps)
{
    constexpr int N = 9;
    rk4_loop<N>(
        [=](const double *v, double *d) {
            each<N>([&](int i) {
                d[i] = (v[(i + 1) % N] - v[(i + N - 2) % N]) * v[(i + N - 1) % N] - v[i] + f;
            });
        },
        x, h, steps);
}

void lorenz_drawn_loop(double *state, double s, double r, double b, double h, long steps, int jumps)
{
    const Lorenz f{s, r, b};
    double x[3] = {state[0], state[1], state[2]};
    float px = float(x[0]), py = float(x[1]);
    gk_point(px, py);
    for (long n = 1; n <= steps; n++) {
        rk4_step(f, x, h);
        if (n % jumps == 0) {
            const float qx = float(x[0]), qy = float(x[1]);
            gk_line_from(px, py, qx, qy);
            px = qx;
            py = qy;
        }
    }
    each<3>([&](int i) { state[i] = x[i]; });
}

void linear_flow_loop(const double *p, double x0, double y0, double dx, double dy, int n, double h,
                      int steps)
{
    const double a = p[0], b = p[1], c = p[2], d = p[3];
    const auto field = [=](const double *v, double *r) {
        r[0] = a * v[0] + b * v[1];
        r[1] = c * v[0] + d * v[1];
    };
    for (int row = 1; row <= n; row++)
        for (int column = 1; column <= n; column++) {
            double x[2] = {x0 + column * dx, y0 - row * dy};
            float px = float(x[0]), py = float(x[1]);
            gk_point(px, py);
            for (int k = 0; k < steps; k++) {
                rk4_step(field, x, h);
                const float qx = float(x[0]), qy = float(x[1]);
                gk_line_from(px, py, qx, qy);
                px = qx;
                py = qy;
            }
        }
}

double logistic_cobweb_loop(double x, double r, double x_min, double x_max, int graph_points,
                            long iterates)
{
    const double dx = (x_max - x_min) / graph_points;
    gk_set_colour(4);
    float px = 0, py = 0;
    for (int i = 0; i <= graph_points; i++) {
        const double u = x_min + i * dx;
        const float qx = float(u), qy = float(r * u * (1 - u));
        if (i == 0)
            gk_point(qx, qy);
        else
            gk_line_from(px, py, qx, qy);
        px = qx;
        py = qy;
    }
    gk_set_colour(3);
    px = float(x);
    py = 0;
    gk_point(px, py);
    for (long k = 0; k < iterates; k++) {
        const double y = r * x * (1 - x);
        if (!(std::fabs(y) <= 1e7))
            break;
        const float fx = float(x), fy = float(y);
        gk_line_from(px, py, fx, fy);
        gk_line_from(fx, fy, fy, fy);
        px = py = fy;
        x = y;
    }
    return x;
}
