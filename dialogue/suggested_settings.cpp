// The suggested settings applier: checks each named setting against the
// current equation and the dialogs' ranges, sets it, and redraws the views
// once at the end.
#include "dialogue/suggested_settings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "equations/records/equation_table.h"
#include "graphics/kernel/gk.h"
#include "graphics/layout.h"
#include "graphics/text_panels.h"
#include "shell/records/setup_state.h"

namespace {

// The dialogs' ranges.
constexpr double WINDOW_LIMIT = 1e6, TIME_LIMIT = 1e7, STEP_LIMIT = 100, IC_LIMIT = 1e6;

bool within(double v, double limit)
{
    return std::isfinite(v) && std::fabs(v) <= limit;
}

struct Summary {
    std::string text;
    void add(const char *format, double a = 0, double b = 0, double c = 0, double d = 0)
    {
        char part[128];
        std::snprintf(part, sizeof part, format, a, b, c, d);
        text += (text.empty() ? "" : ", ") + std::string(part);
    }
};

void apply_window(const SuggestedSettings &s, Summary &sum)
{
    if (s.window && within(s.x_min, WINDOW_LIMIT) && within(s.x_max, WINDOW_LIMIT) &&
        within(s.y_min, WINDOW_LIMIT) && within(s.y_max, WINDOW_LIMIT)) {
        setup.x_min = s.x_min, setup.x_max = s.x_max, setup.y_min = s.y_min, setup.y_max = s.y_max;
        sum.add("window %g..%g by %g..%g", s.x_min, s.x_max, s.y_min, s.y_max);
    }
    if (s.z && setup.dimension > 2 && within(s.z_min, WINDOW_LIMIT) &&
        within(s.z_max, WINDOW_LIMIT)) {
        setup.z_min = s.z_min, setup.z_max = s.z_max;
        sum.add("z %g..%g", s.z_min, s.z_max);
    }
}

void apply_ics(const SuggestedSettings &s, Summary &sum)
{
    if (s.ic_count == 0) {
        // Some lines name none: the sets stay, and the notice says so.
        sum.add("IC as before (the line names none)");
        return;
    }
    if (s.ic_width != setup.dimension)
        return;
    for (int k = 0; k < s.ic_count; ++k)
        for (int i = 0; i < s.ic_width; ++i)
            if (!within(s.ic[k][i], IC_LIMIT))
                return;
    for (int k = 0; k < s.ic_count; ++k)
        for (int i = 0; i < s.ic_width; ++i)
            setup.ic_table[k][i] = s.ic[k][i];
    setup.ic_count = s.ic_count;
    sum.add(s.ic_count == 1 ? "%g set of IC" : "%g sets of IC", s.ic_count);
}

void apply_run(const SuggestedSettings &s, Summary &sum)
{
    // Only a method of the equation's own kind: a map stays a map.
    if (s.algorithm >= 0 && is_map_algorithm(s.algorithm) == is_map() &&
        s.algorithm != setup.algorithm) {
        setup.algorithm = s.algorithm;
        sum.text += (sum.text.empty() ? "" : ", ") + std::string(ALGORITHMS[s.algorithm].button);
    }
    if (s.time && within(s.t_start, TIME_LIMIT) && within(s.t_end, TIME_LIMIT)) {
        setup.t_start = s.t_start, setup.t_end = s.t_end;
        setup.xi_time_origin = setup.t_start;
        sum.add("time %g to %g", s.t_start, s.t_end);
    }
    if (is_map()) {
        setup.step_size = 1.0;
    } else if (s.step && within(s.step_size, STEP_LIMIT)) {
        // The step runs the way of the time span.
        setup.step_size =
            (setup.t_end < setup.t_start) == (s.step_size < 0) ? s.step_size : -s.step_size;
        sum.add("step %g", setup.step_size);
    }
}

}  // namespace

void plane_equation_text(const double abcd[4], char *out, size_t cap)
{
    static const char *const NAMES[4] = {"x", "y", "z", ""};
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const double v = abcd[i];
        if (v == 0)
            continue;
        const double size = v < 0 ? -v : v;
        char term[48];
        if (size == 1 && i < 3)
            std::snprintf(term, sizeof term, "%s", NAMES[i]);
        else
            std::snprintf(term, sizeof term, "%g%s", size, NAMES[i]);
        text += text.empty() ? (v < 0 ? "-" : "") : (v < 0 ? " - " : " + ");
        text += term;
    }
    std::snprintf(out, cap, "%s = 0", text.empty() ? "0" : text.c_str());
}

namespace {

void apply_axes_and_plane(const SuggestedSettings &s, Summary &sum)
{
    const int used = setup.dimension > 2 ? 3 : 2;
    bool axes = setup.dimension > 1 && s.axes[0] > 0;
    for (int i = 0; i < used; ++i)
        axes = axes && s.axes[i] >= 1 && s.axes[i] <= setup.dimension;
    if (axes) {
        setup.axis_x = s.axes[0], setup.axis_y = s.axes[1];
        if (used == 3)
            setup.axis_z = s.axes[2];
        sum.add(used == 3 ? "axes %g %g %g" : "axes %g %g", s.axes[0], s.axes[1], s.axes[2]);
    }
    if (s.plane && setup.dimension >= 3 && !is_map()) {
        setup.plane_a = s.plane_abcd[0], setup.plane_b = s.plane_abcd[1];
        setup.plane_c = s.plane_abcd[2], setup.plane_d = s.plane_abcd[3];
        setup.plane_direction = s.plane_direction;
        setup.plane_is_default = 0;
        char plane[160];
        plane_equation_text(s.plane_abcd, plane, sizeof plane);
        sum.text += (sum.text.empty() ? "plane " : ", plane ") + std::string(plane);
    }
}

// The Xi range of coordinate i: the one named, else the window of the axis
// that shows it.
void apply_xi(const SuggestedSettings &s, Summary &sum)
{
    if (s.xi_index >= 1 && s.xi_index <= setup.dimension)
        setup.xi_index = s.xi_index;
    if (s.xi_range && within(s.xi_min, 1e6) && within(s.xi_max, 1e6)) {
        setup.xi_min = s.xi_min, setup.xi_max = s.xi_max;
    } else if (setup.xi_index == setup.axis_x) {
        setup.xi_min = setup.x_min, setup.xi_max = setup.x_max;
    } else if (setup.xi_index == setup.axis_y) {
        setup.xi_min = setup.y_min, setup.xi_max = setup.y_max;
    } else if (setup.xi_index == setup.axis_z && setup.dimension > 2) {
        setup.xi_min = setup.z_min, setup.xi_max = setup.z_max;
    } else {
        return;
    }
    sum.add("Xi x%g from %g to %g", setup.xi_index, setup.xi_min, setup.xi_max);
}

// The two views to show: the first two named that the equation can show
// (the Poincare map alone comes with its Cut Plane, one view alone with
// Set up); 0 when none is named.
int chosen_views(const SuggestedSettings &s, int views[2])
{
    int n = 0;
    for (int i = 0; i < s.view_count && n < 2; ++i) {
        const int kind = s.views[i];
        if (kind == VIEW_MAP_POINCARE && (setup.dimension < 3 || is_map()))
            continue;
        if (kind == VIEW_STAIRS && setup.dimension != 1)
            continue;
        views[n++] = kind;
    }
    if (n == 1) {
        views[1] = views[0] == VIEW_MAP_POINCARE ? VIEW_MAP_POINCARE : VIEW_SETUP;
        if (views[0] == VIEW_MAP_POINCARE)
            views[0] = VIEW_CUT_PLANE;
        n = 2;
    }
    return n;
}

void show_views(const SuggestedSettings &s, Summary &sum)
{
    int views[2];
    if (chosen_views(s, views) == 2) {
        setup.big_view = VIEW_NONE;
        setup.top_view = views[0];
        setup.bottom_view = views[1];
        std::string named = std::string("views ") + view_kinds[views[0] - 1].name + " and " +
                            view_kinds[views[1] - 1].name;
        sum.text += (sum.text.empty() ? "" : ", ") + named;
    }
    const ScreenRect &r = VIEW_AREA_RECT;
    gk_set_viewport(r.x1, r.y1, r.x2, r.y2, 0, 0);
    draw_view(setup.big_view != VIEW_NONE ? setup.big_view : setup.top_view);
    if (setup.big_view == VIEW_NONE)
        draw_view(setup.bottom_view);
}

}  // namespace

int current_suggested_settings(SuggestedSettings *s)
{
    const EquationRecord &r = equation_table[setup.current_equation];
    // The name comes from a library file: a folder in it would read a file
    // from anywhere.
    if (!r.text_file[0] || std::strchr(r.text_file, '/'))
        return 0;
    const std::string path = std::string("files/") + r.text_file;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    std::string text;
    char block[4096];
    size_t n;
    while (text.size() < 65536 && (n = std::fread(block, 1, sizeof block, f)) > 0)
        text.append(block, n);
    std::fclose(f);
    return parse_settings(text.c_str(), *s);
}

void apply_suggested_settings(const SuggestedSettings &s, char *summary, size_t cap)
{
    Summary sum;
    apply_window(s, sum);
    apply_ics(s, sum);
    apply_run(s, sum);
    apply_axes_and_plane(s, sum);
    apply_xi(s, sum);
    setup.extend_allowed = 0;
    show_views(s, sum);
    std::snprintf(summary, cap, "%s", sum.text.c_str());
}
