// The orbit diagram command: the questions, the picture drawn column by
// column as the workers finish them, the largest Lyapunov exponent of each
// column computed meanwhile on this thread and drawn in the strip under it,
// the progress bar and the abort check of a Go, the drags that zoom, and F5
// writing the diagram shown as a figure.
#include "shell/diagram_command.h"

#include <cstdio>

#include "dialogue/console/prompt_line.h"
#include "dialogue/diagram_dialog.h"
#include "equations/records/equation_table.h"
#include "graphics/diagram_view.h"
#include "graphics/kernel/gk.h"
#include "graphics/kernel/keyboard.h"
#include "numerics/diagram_exponents.h"
#include "numerics/orbit_diagram.h"
#include "output/diagram_figure.h"
#include "shell/export_commands.h"
#include "shell/records/setup_state.h"

namespace {

// The keys are looked at, and the finished columns drawn, this often: a
// computation's abort check sees a key within a few polls, as in a Go.
constexpr int POLL_MS = 1;
constexpr int SLICE_MS = 16;  // this thread's own columns between two looks
constexpr int PROGRESS_COLOUR = 2;
constexpr int MIN_ZOOM_PIXELS = 2;  // a smaller rectangle zooms nothing

DiagramAxes axes_of(const OrbitDiagram &d)
{
    DiagramAxes a = {};
    a.first = d.first, a.last = d.last;
    a.low = d.low, a.high = d.high;
    const EquationRecord &e = equation_table[setup.current_equation];
    std::snprintf(a.x_name, sizeof a.x_name, "%c", e.parameters[d.parameter].letter);
    std::snprintf(a.y_name, sizeof a.y_name, "x%d", d.coordinate);
    std::snprintf(a.title, sizeof a.title, "Orbit diagram of %s: x%d against %c%s", e.name,
                  d.coordinate, e.parameters[d.parameter].letter,
                  is_map() ? "" : " at the cut plane");
    a.strip = true;
    return a;
}

// The diagram computation under way, and what the screen shows of it.
struct DiagramRun {
    bool aborted = false;                  // it was stopped
    bool asked = false;                    // a key was checked: going on shows the bar anew
    OrbitDiagram shown;                    // the settings the picture was drawn with
    bool drawn[DIAGRAM_MAX_COLUMNS] = {};  // its columns drawn whole
    double strip_low = 0, strip_high = 0;  // the strip's range
};
DiagramRun diagram_run;

// Draws the columns done since the last call; drawn[c] marks those drawn.
int draw_done_columns(const PixelRect &plot, int points)
{
    bool *drawn = diagram_run.drawn;
    int count = 0;
    for (int c = 0; c < diagram_picture.columns; c++) {
        if (!drawn[c] && diagram_column_done(c)) {
            draw_diagram_column(plot, c, diagram_picture.hits + c * diagram_picture.rows, points);
            drawn[c] = true;
        }
        count += drawn[c];
    }
    return count;
}

// done of the columns' two parts (picture and exponent), from those shown.
int exponents_done()
{
    int n = 0;
    for (int c = 0; c < diagram_picture.columns; c++)
        n += diagram_exponent_done(c);
    return n;
}

void show_progress(int done, int from, int columns)
{
    const double unit = 1000.0 / (2 * columns);
    for (int k = from + 1; k <= done; k++)
        advance_progress(k * setup.step_size, unit, PROGRESS_COLOUR);
}

// The abort check of a Go, between frames and inside long columns.
int abort_poll()
{
    if (!diagram_run.aborted && kb_key_waiting()) {
        diagram_run.asked = true;
        diagram_run.aborted = ask_abort(ABORT_COMPUTING);
    }
    return diagram_run.aborted;
}

// Computes and draws the diagram of orbit_diagram; Escape asks, as in a Go,
// whether to stop, and what is drawn stays.
void compute_and_draw()
{
    const DiagramAxes axes = axes_of(orbit_diagram);
    draw_diagram_frame(axes);
    const PixelRect plot = diagram_plot_rect(axes.strip);
    for (bool &d : diagram_run.drawn)
        d = false;
    diagram_run.shown = orbit_diagram;
    show_computing(COMPUTING_ON);
    diagram_run.aborted = false;
    start_diagram(orbit_diagram, plot.width(), plot.height(), abort_poll, true);
    // Where the workers cannot take the exponents, this thread computes them
    // between its frames.
    const bool here = !diagram_exponents_on_workers();
    if (here)
        start_diagram_exponents(orbit_diagram, plot.width(), abort_poll);
    int shown = 0;
    for (;;) {
        const int exponents = here ? compute_diagram_exponents(SLICE_MS) : exponents_done();
        const bool all = wait_diagram(here && !diagram_exponents_done() ? 0 : POLL_MS);
        const int done = draw_done_columns(plot, orbit_diagram.points) + exponents;
        show_progress(done, shown, diagram_picture.columns);
        shown = done;
        if (all && (!here || diagram_exponents_done()))
            break;
        if (abort_poll()) {
            stop_diagram();
            draw_done_columns(plot, orbit_diagram.points);
            break;
        }
        if (diagram_run.asked)
            shown = 0;
        diagram_run.asked = false;
    }
    show_computing(COMPUTING_OFF);
    double &lo = diagram_run.strip_low, &hi = diagram_run.strip_high;
    diagram_exponent_range(diagram_picture.columns, &lo, &hi);
    draw_diagram_strip(diagram_exponents, diagram_picture.columns, lo, hi, "lyap");
}

// F5 on the diagram: its figure written, the notice saying so; 0 when
// nothing was written (the message shown).
int write_diagram_figure(char *notice, size_t size)
{
    static FigureScene scene;  // kept: a dense diagram reuses its memory
    const DiagramAxes axes = axes_of(diagram_run.shown);
    DiagramFigureSource src;
    src.settings = &diagram_run.shown;
    src.axes = &axes;
    src.picture = &diagram_picture;
    src.drawn = diagram_run.drawn;
    src.exponents = diagram_exponents;
    src.strip_low = diagram_run.strip_low, src.strip_high = diagram_run.strip_high;
    if (!build_diagram_figure(scene, src)) {
        show_message("No column of the orbit diagram is drawn for a figure!");
        return 0;
    }
    return write_figure_files(scene, notice, size);
}

// The settings zoomed to the rectangle between two screen pixels; 0 when it
// does not start on the plot or is too small.
int zoom_to(int x1, int y1, int x2, int y2)
{
    const DiagramAxes axes = axes_of(orbit_diagram);
    const PixelRect plot = diagram_plot_rect(axes.strip);
    auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
    x2 = clamp(x2, plot.x1, plot.x2);
    y2 = clamp(y2, plot.y1, plot.y2);
    double p1, v1, p2, v2;
    if (!diagram_value_at_pixel(axes, x1, y1, &p1, &v1) ||
        !diagram_value_at_pixel(axes, x2, y2, &p2, &v2))
        return 0;
    if ((x2 > x1 ? x2 - x1 : x1 - x2) < MIN_ZOOM_PIXELS ||
        (y2 > y1 ? y2 - y1 : y1 - y2) < MIN_ZOOM_PIXELS)
        return 0;
    // The left pixel's value stays first, so a reversed sweep stays reversed.
    orbit_diagram.first = x1 < x2 ? p1 : p2;
    orbit_diagram.last = x1 < x2 ? p2 : p1;
    orbit_diagram.low = v1 < v2 ? v1 : v2;
    orbit_diagram.high = v1 < v2 ? v2 : v1;
    return 1;
}

// Keys on the shown diagram: a drag zooms, F5 writes its figure, a click
// does nothing, any other key ends it.
void diagram_keys()
{
    const char *const HINT =
        "Orbit diagram: drag a rectangle to zoom, F5 a figure, F8 a PNG, any key returns";
    char notice[200];
    std::snprintf(notice, sizeof notice, "%s", HINT);
    for (;;) {
        show_notice(notice);
        std::snprintf(notice, sizeof notice, "%s", HINT);
        if (kb_read_key() != 0)
            return;
        const int code = kb_read_key();
        if (code == SCAN_CLICK || code == SCAN_RIGHT_CLICK)
            continue;
        if (code == SCAN_F5 || code == SCAN_F8) {
            // The file's notice stays until the next key, which the
            // diagram takes as any other.
            char written[160];
            if (code == SCAN_F5 ? write_diagram_figure(written, sizeof written)
                                : write_screen_png(written, sizeof written))
                std::snprintf(notice, sizeof notice, "%s; any key returns", written);
            continue;
        }
        if (code != SCAN_DRAG)
            return;
        int x1, y1, x2, y2;
        kb_click_position(&x1, &y1);
        kb_drag_end(&x2, &y2);
        show_computing(COMPUTING_OFF);
        if (zoom_to(x1, y1, x2, y2))
            compute_and_draw();
    }
}

}  // namespace

void orbit_diagram_command()
{
    if (!equation_table[setup.current_equation].parameters[0].letter) {
        show_message("This equation has no parameter to sweep!");
        return;
    }
    if (!is_map() && setup.dimension < 2) {
        show_message("The orbit diagram of a flow needs dimension 2 or more!");
        return;
    }
    diagram_dialog(orbit_diagram);
    gk_save_screen();
    compute_and_draw();
    diagram_keys();
    gk_restore_screen();
}
