// The orbit diagram's figure: the marks of the drawn columns by grey level,
// the frame, ticks and names of the diagram and of its Lyapunov strip, and
// the caption naming the equation, the sweep, the method and the transient.
#include "output/diagram_figure.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "numerics/steppers.h"
#include "shell/records/setup_state.h"

namespace {

constexpr double STRIP_GAP = 36, STRIP_H = 56;
// A mark a little wider than half its pixel: touching marks fill a branch.
constexpr double MARK_RADIUS = 0.55;
const FigureRgb BLACK = {0, 0, 0}, ZERO_GREY = {150, 150, 150};

struct Mapping {
    const FigurePanel &p;
    double px(double x) const
    {
        return p.x + (x - p.window[0]) / (p.window[2] - p.window[0]) * p.w;
    }
    double py(double y) const
    {
        return p.y + p.h - (y - p.window[1]) / (p.window[3] - p.window[1]) * p.h;
    }
};

int drawn_columns(const DiagramFigureSource &src)
{
    int n = 0;
    for (int c = 0; c < src.picture->columns; c++)
        n += src.drawn[c];
    return n;
}

// One mark per hit pixel of the drawn columns, at the pixel's centre in
// world coordinates: the picture is already merged at its own resolution.
void add_marks(FigureScene &s, const DiagramFigureSource &src, const FigurePanel &p, int clip)
{
    const OrbitDiagram &d = *src.settings;
    const DiagramPicture &pic = *src.picture;
    const Mapping m{p};
    int thresholds[DIAGRAM_LEVELS];
    diagram_level_thresholds(d.points, thresholds);
    FigureDots levels[DIAGRAM_LEVELS];
    for (int l = 0; l < DIAGRAM_LEVELS; l++) {
        levels[l].colour = diagram_level_colour(l);
        levels[l].radius = float(MARK_RADIUS * p.w / pic.columns);
        levels[l].clip = clip;
    }
    for (int c = 0; c < pic.columns; c++) {
        if (!src.drawn[c])
            continue;
        const float x = float(m.px(diagram_column_value(d, c, pic.columns)));
        const uint16_t *hits = pic.hits + (size_t)c * (size_t)pic.rows;
        for (int row = 0; row < pic.rows; row++) {
            const int level = diagram_hit_level(hits[row], thresholds);
            if (level < 0)
                continue;
            const double v = d.high - (d.high - d.low) * ((row + 0.5) / pic.rows);
            levels[level].xy.insert(levels[level].xy.end(), {x, float(m.py(v))});
        }
    }
    for (FigureDots &l : levels)
        if (!l.xy.empty())
            s.dots.push_back(std::move(l));
}

// The exponents as a polyline, broken where a column has none; values past
// the strip's range drawn at its edge, as on the screen.
void add_exponents(FigureScene &s, const DiagramFigureSource &src, const FigurePanel &p, int clip)
{
    const Mapping m{p};
    const double lo = src.strip_low, hi = src.strip_high;
    if (lo < 0 && hi > 0)
        add_figure_line(s, {float(p.x), float(m.py(0)), float(p.x + p.w), float(m.py(0))},
                        ZERO_GREY, 0.6f, clip);
    std::vector<float> xy;
    auto flush = [&] {
        if (xy.size() == 2)
            xy.insert(xy.end(), {xy[0], xy[1]});
        if (xy.size() >= 4)
            add_figure_line(s, xy, diagram_strip_colour(), 0.8f, clip);
        xy.clear();
    };
    for (int c = 0; c < src.picture->columns; c++) {
        const double v = src.exponents[c];
        if (!std::isfinite(v)) {
            flush();
            continue;
        }
        xy.push_back(float(m.px(diagram_column_value(*src.settings, c, src.picture->columns))));
        xy.push_back(float(m.py(v < lo ? lo : v > hi ? hi : v)));
    }
    flush();
}

// Frame, ticks, the vertical name and the title of a panel; the clip's index.
int add_frame(FigureScene &s, const FigurePanel &p, const std::string &y_name,
              const std::string &title)
{
    const int clip = int(s.clips.size());
    s.clips.push_back({p.x, p.y, p.w, p.h});
    const float x1 = float(p.x), y1 = float(p.y), x2 = float(p.x + p.w), y2 = float(p.y + p.h);
    add_figure_line(s, {x1, y1, x2, y1, x2, y2, x1, y2, x1, y1}, BLACK, 0.8f, -1);
    add_figure_ticks(s, p, true);
    add_figure_text(s, p.x - 46, p.y + p.h / 2, y_name, 9, ANCHOR_MIDDLE, true);
    add_figure_text(s, p.x, p.y - 8, title, 10, ANCHOR_START);
    return clip;
}

std::string parameters_text(const OrbitDiagram &d)
{
    const EquationRecord &r = equation_table[setup.current_equation];
    std::string c;
    const int n = parameter_count(r);
    for (int k = 0; k < n; ++k) {
        if (k == d.parameter)
            continue;
        c += (c.empty() ? "; " : ", ") + std::string(1, r.parameters[k].letter) + " = " +
             figure_number(parameter_value(k));
    }
    return c;
}

// The cut plane A x + B y + C z + D = 0 in the coordinates on those axes.
std::string plane_text()
{
    const double weights[3] = {setup.plane_a, setup.plane_b, setup.plane_c};
    const int axes[3] = {setup.axis_x, setup.axis_y, setup.axis_z};
    std::string c;
    for (int j = 0; j < 3; j++)
        c += figure_number(weights[j]) + " x" + std::to_string(axes[j]) + " + ";
    return c + figure_number(setup.plane_d) + " = 0";
}

// The sweep's own settings: what each column computed and how.
std::string sweep_text(const DiagramFigureSource &src)
{
    const OrbitDiagram &d = *src.settings;
    const EquationRecord &r = equation_table[setup.current_equation];
    const char letter = r.parameters[d.parameter].letter;
    std::string c = std::string("Orbit diagram of ") + r.name + ", a " +
                    (is_map() ? "difference" : "differential") + " equation of dimension " +
                    std::to_string(setup.dimension) + ": x" + std::to_string(d.coordinate) +
                    " from " + figure_number(d.low) + " to " + figure_number(d.high) + " against " +
                    letter + " from " + figure_number(d.first) + " to " + figure_number(d.last) +
                    " in " + std::to_string(src.picture->columns) + " columns" +
                    parameters_text(d) + "; method " + algorithm_name(setup.algorithm);
    if (is_map())
        c += "; each column " + figure_number(d.transient) + " transient iterates, then " +
             std::to_string(d.points) + " plotted iterates";
    else
        c += ", step " + figure_number(setup.step_size) + "; each column a transient of time " +
             figure_number(d.transient) + ", then the crossings of the cut plane " + plane_text() +
             " (direction " + (setup.plane_direction == CROSSING_POSITIVE ? "p" : "n") +
             ") during time " + figure_number(d.plotted_time) + ", at most " +
             std::to_string(d.points);
    c += ", from the first set of initial conditions.";
    const int drawn = drawn_columns(src);
    if (drawn < src.picture->columns)
        c += " Stopped with " + std::to_string(drawn) + " of the " +
             std::to_string(src.picture->columns) + " columns drawn.";
    c += " Darker marks: pixels hit more often.";
    if (src.exponents)
        c += std::string(" Under it the largest Lyapunov exponent of each column, per ") +
             (is_map() ? "iterate" : "unit of time") + ", zero in grey.";
    return c;
}

}  // namespace

FigureRgb diagram_level_colour(int level)
{
    static const FigureRgb LEVELS[DIAGRAM_LEVELS] = {{175, 175, 175}, {100, 100, 100}, {0, 0, 0}};
    return LEVELS[level < 0 ? 0 : level >= DIAGRAM_LEVELS ? DIAGRAM_LEVELS - 1 : level];
}

FigureRgb diagram_strip_colour()
{
    return {200, 40, 40};
}

DiagramFigurePanels diagram_figure_panels(const DiagramFigureSource &src)
{
    const OrbitDiagram &d = *src.settings;
    const DiagramPicture &pic = *src.picture;
    DiagramFigurePanels out;
    FigurePanel &p = out.plot;
    p.kind = 1;
    p.x = FIGURE_LEFT, p.y = FIGURE_TOP, p.w = FIGURE_PLOT_W;
    p.h = FIGURE_PLOT_W * pic.rows / (pic.columns > 0 ? pic.columns : 1);  // the screen's shape
    const double window[4] = {d.first, d.low, d.last, d.high};
    std::copy(window, window + 4, p.window);
    p.screen_w = pic.columns, p.screen_h = pic.rows;
    if (src.exponents) {
        FigurePanel &st = out.strip;
        st = p;
        st.y = p.y + p.h + STRIP_GAP;
        st.h = STRIP_H;
        st.window[1] = src.strip_low, st.window[3] = src.strip_high;
        st.screen_h = STRIP_H / p.h * pic.rows;
    }
    return out;
}

bool build_diagram_figure(FigureScene &scene, const DiagramFigureSource &src)
{
    scene = FigureScene{};
    if (!src.picture || src.picture->columns <= 0 || drawn_columns(src) == 0)
        return false;
    const DiagramFigurePanels panels = diagram_figure_panels(src);
    const DiagramAxes &axes = *src.axes;
    add_marks(scene, src, panels.plot, add_frame(scene, panels.plot, axes.y_name, axes.title));
    const FigurePanel *lowest = &panels.plot;
    if (src.exponents) {
        const std::string title = std::string("Largest Lyapunov exponent (per ") +
                                  (is_map() ? "iterate" : "unit of time") + ")";
        add_exponents(scene, src, panels.strip, add_frame(scene, panels.strip, "l1", title));
        lowest = &panels.strip;
    }
    add_figure_text(scene, lowest->x + lowest->w / 2, lowest->y + lowest->h + 30, axes.x_name, 9,
                    ANCHOR_MIDDLE);
    add_figure_caption(scene, lowest->y + lowest->h + FIGURE_BOTTOM, sweep_text(src));
    return true;
}
