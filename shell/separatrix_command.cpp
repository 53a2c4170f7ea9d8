// The separatrices command: the branches one after the other, each drawn
// when traced, with the abort check of a run between batches of steps.
#include "shell/separatrix_command.h"

#include "dialogue/console/prompt_line.h"
#include "graphics/analysis_curves.h"
#include "graphics/figure_record.h"
#include "graphics/kernel/keyboard.h"
#include "graphics/layout.h"
#include "graphics/plot_views.h"
#include "graphics/projection.h"
#include "numerics/separatrices.h"
#include "shell/records/setup_state.h"

namespace {

int abort_poll()
{
    return aborted_at_message() || (kb_key_waiting() && ask_abort(ABORT_COMPUTING));
}

// The picture point of state x, in perspective when it is on; 0 when the
// point lies outside the perspective (as an orbit's point would).
int curve_point(const double *x, ViewPoint &p)
{
    p = picture_point(x);
    if (!(setup.perspective_on && setup.dimension > 2))
        return 1;
    const double vp = setup.view_point;
    double near_plane = vp > 0 ? 0.9 * vp : vp < 0 ? 1.1 * vp : 0.1 * setup.z_min;
    // apply_perspective marks the current set at a huge image; a curve is no set.
    const uint8_t flag = orbit_run.ic_out_of_bounds[orbit_run.current_ic];
    const int shown = p.z > setup.z_min && p.z <= near_plane && apply_perspective(p, vp);
    orbit_run.ic_out_of_bounds[orbit_run.current_ic] = flag;
    return shown;
}

void draw_branch(const SeparatrixBranch &b)
{
    const int colour = b.unstable ? SEPARATRIX_UNSTABLE_COLOUR : SEPARATRIX_STABLE_COLOUR;
    const FigureRole role = b.unstable ? FIGURE_SEPARATRIX : FIGURE_SEPARATRIX_STABLE;
    Pen pens[2];
    const int kinds[2] = {VIEW_PHASE_PORT, VIEW_CUT_PLANE};
    for (size_t i = 0; i < b.points.size(); i++) {
        ViewPoint p;
        const bool shown = curve_point(b.points[i].data(), p);
        for (int v = 0; v < 2; v++) {
            if (!shown || b.gap[i])
                pens[v].first = 1;
            if (shown)
                plot_curve_point(kinds[v], pens[v], p.x, p.y, colour, role);
        }
    }
}

}  // namespace

void run_separatrices(const Equilibrium &e, int is_map)
{
    const int count = separatrix_branch_count(e, is_map);
    analysis_curves.dimension = e.dimension;
    for (int i = 0; i < MAX_DIMENSION; i++)
        analysis_curves.saddle[i] = e.x[i];
    analysis_curves.separatrices.clear();
    show_computing(COMPUTING_ON);
    watch_run_messages(ABORT_COMPUTING);
    for (int b = 0; b < count; b++) {
        SeparatrixBranch branch;
        const int ended = trace_separatrix(e, is_map, b, abort_poll, branch);
        draw_branch(branch);
        analysis_curves.separatrices.push_back(std::move(branch));
        if (!ended)
            break;
        advance_progress((double)(b + 1) * setup.step_size, 1000.0 / count, 3);
    }
    watch_run_messages(ABORT_NONE);
    show_computing(COMPUTING_OFF);
}
