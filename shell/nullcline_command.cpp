// The nullclines command: its refusals, the grid at the plot area's pixels,
// the drawing and the notice that names the colours.
#include "shell/nullcline_command.h"

#include <cstdio>

#include "dialogue/console/prompt_line.h"
#include "graphics/analysis_curves.h"
#include "graphics/figure_record.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "numerics/nullclines.h"
#include "shell/records/setup_state.h"

namespace {

// Why there is nothing to draw, or nullptr.
const char *refusal()
{
    if (is_map())
        return "Nullclines are for differential equations: a map has none.";
    if (setup.dimension < 2)
        return "Nullclines need two coordinates on the PhasePort's axes.";
    if (!view_is_open(VIEW_PHASE_PORT))
        return "Nullclines are drawn in the PhasePort: open it with TwoViews or Big View.";
    if (setup.rotated || (setup.perspective_on && setup.dimension > 2))
        return "Nullclines need the PhasePort unrotated: EraseRota, no perspective.";
    return nullptr;
}

}  // namespace

int draw_nullclines()
{
    if (const char *why = refusal()) {
        show_message(why);
        return 0;
    }
    int width = 0, height = 0;
    if (!phase_plot_pixels(VIEW_PHASE_PORT, &width, &height))
        return 0;
    analysis_curves.nullcline_axis_x = setup.axis_x;
    analysis_curves.nullcline_axis_y = setup.axis_y;
    find_nullclines(width, height, analysis_curves.nullclines);
    for (const NullclineSegment &s : analysis_curves.nullclines) {
        const int colour = NULLCLINE_COLOURS[s.coordinate];
        Pen pen;
        pen.first = 1;
        const int role = s.coordinate == 0 ? FIGURE_NULLCLINE : FIGURE_NULLCLINE_2;
        plot_curve_point(VIEW_PHASE_PORT, pen, s.x1, s.y1, colour, role);
        plot_curve_point(VIEW_PHASE_PORT, pen, s.x2, s.y2, colour, role);
    }
    return 1;
}

void run_nullclines()
{
    if (!draw_nullclines())
        return;
    char text[96];
    std::snprintf(text, sizeof text, "Nullclines: x%d' = 0 in magenta, x%d' = 0 in cyan",
                  setup.axis_x, setup.axis_y);
    show_notice_until_key(text);
}
