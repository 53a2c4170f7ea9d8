// The figure builder: panels from the open views, their frames, ticks,
// axis names and recorded geometry, and the caption under them.
#include "output/figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "equations/records/equation_table.h"
#include "graphics/figure_record.h"
#include "graphics/layout.h"
#include "numerics/steppers.h"
#include "shell/records/setup_state.h"

namespace {

constexpr double PAGE_W = FIGURE_PAGE_W, LEFT = FIGURE_LEFT, TOP = FIGURE_TOP,
                 BOTTOM = FIGURE_BOTTOM, PLOT_W = FIGURE_PLOT_W;
constexpr double CAPTION_SIZE = 8.5, CAPTION_PITCH = 11.5;
constexpr size_t CAPTION_CHARS = 100;
const FigureRgb BLACK = {0, 0, 0}, GREY = {150, 150, 150};

bool plot_kind(int kind)
{
    return kind == VIEW_PHASE_PORT || kind == VIEW_XI_VS_T || kind == VIEW_CUT_PLANE ||
           kind == VIEW_MAP_POINCARE || kind == VIEW_STAIRS;
}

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
    // Far outside the plot a point would only make the file's numbers
    // huge; lines break there.
    bool near(double x, double y) const
    {
        return std::fabs(x - (p.x + p.w / 2)) < 4 * p.w && std::fabs(y - (p.y + p.h / 2)) < 4 * p.h;
    }
};

// A recorded polyline, split where it leaves the neighbourhood of the plot.
void add_strand_lines(FigureScene &s, const Mapping &m, const FigureStrand &st, int clip)
{
    const FigureRgb colour = figure_colour(st.info.role, st.info.set);
    const float width = st.info.role == FIGURE_FIELD ? 0.6f : 0.8f;
    std::vector<float> xy;
    for (size_t i = 0; i + 1 < st.xy.size(); i += 2) {
        const double x = m.px(st.xy[i]), y = m.py(st.xy[i + 1]);
        if (!m.near(x, y)) {
            if (xy.size() >= 4)
                add_figure_line(s, xy, colour, width, clip);
            xy.clear();
            continue;
        }
        xy.push_back(float(x));
        xy.push_back(float(y));
    }
    // A polyline of one point is the dot a pen starts with.
    if (xy.size() == 2)
        xy.insert(xy.end(), {xy[0], xy[1]});
    if (xy.size() >= 4)
        add_figure_line(s, xy, colour, width, clip);
}

void add_strand_dots(FigureScene &s, const Mapping &m, const FigureStrand &st, int clip)
{
    FigureDots d;
    d.colour = figure_colour(st.info.role, st.info.set);
    d.radius = st.info.role == FIGURE_MARK ? 2.5f : st.info.role == FIGURE_GRID ? 0.9f : 1.1f;
    d.clip = clip;
    for (size_t i = 0; i + 1 < st.xy.size(); i += 2) {
        d.xy.push_back(float(m.px(st.xy[i])));
        d.xy.push_back(float(m.py(st.xy[i + 1])));
    }
    s.dots.push_back(std::move(d));
}

// The axis names of kind: horizontal first.
void axis_names(int kind, std::string &x, std::string &y)
{
    char a[32], b[32];
    if (kind == VIEW_XI_VS_T) {
        std::snprintf(b, sizeof b, "x%d", setup.xi_index);
        x = "t";
        y = b;
    } else if (kind == VIEW_STAIRS) {
        std::snprintf(b, sizeof b, "f%d(x1)", setup.stairs_power);
        x = "x1";
        y = b;
    } else if (kind == VIEW_MAP_POINCARE) {
        x = "u (in the cut plane)";
        y = "v (in the cut plane)";
    } else if (setup.rotated || (setup.perspective_on && setup.dimension > 2)) {
        x = "horizontal of the 3-D projection";
        y = "vertical of the 3-D projection";
    } else {
        std::snprintf(a, sizeof a, "x%d", setup.axis_x);
        std::snprintf(b, sizeof b, "x%d", setup.axis_y);
        x = a;
        y = setup.dimension == 1 ? "" : b;
    }
}

const char *panel_title(int kind)
{
    switch (kind) {
    case VIEW_PHASE_PORT: return "Phase portrait";
    case VIEW_XI_VS_T: return "Xi vs. time";
    case VIEW_CUT_PLANE: return "Cut plane";
    case VIEW_MAP_POINCARE: return "Poincare map";
    case VIEW_STAIRS: return "1d Stairs";
    }
    return "";
}

// The axes and the diagonal y = x the cobweb runs between.
void add_stairs_lines(FigureScene &s, const FigurePanel &p, const Mapping &m, int clip)
{
    const double *w = p.window;
    const double lo = std::fmin(std::fmin(w[0], w[2]), std::fmin(w[1], w[3]));
    const double hi = std::fmax(std::fmax(w[0], w[2]), std::fmax(w[1], w[3]));
    add_figure_line(s, {float(m.px(lo)), float(m.py(lo)), float(m.px(hi)), float(m.py(hi))}, GREY,
                    0.6f, clip);
    add_figure_line(s, {float(m.px(0)), float(p.y), float(m.px(0)), float(p.y + p.h)}, GREY, 0.6f,
                    clip);
    add_figure_line(s, {float(p.x), float(m.py(0)), float(p.x + p.w), float(m.py(0))}, GREY, 0.6f,
                    clip);
}

void add_panel(FigureScene &s, const FigurePanel &p)
{
    const Mapping m{p};
    const int clip = int(s.clips.size());
    s.clips.push_back({p.x, p.y, p.w, p.h});
    if (p.kind == VIEW_STAIRS)
        add_stairs_lines(s, p, m, clip);
    const FigureView &v = figure_views[p.kind];
    for (const FigureStrand &st : figure_strands(p.kind)) {
        if (st.info.dots)
            add_strand_dots(s, m, st, clip);
        else
            add_strand_lines(s, m, st, clip);
    }
    const float x1 = float(p.x), y1 = float(p.y), x2 = float(p.x + p.w), y2 = float(p.y + p.h);
    add_figure_line(s, {x1, y1, x2, y1, x2, y2, x1, y2, x1, y1}, BLACK, 0.8f, -1);
    std::string xname, yname;
    axis_names(p.kind, xname, yname);
    add_figure_ticks(s, p, !yname.empty());
    add_figure_text(s, p.x + p.w / 2, p.y + p.h + 30, xname, 9, ANCHOR_MIDDLE);
    if (!yname.empty())
        add_figure_text(s, p.x - 46, p.y + p.h / 2, yname, 9, ANCHOR_MIDDLE, true);
    std::string title = panel_title(p.kind);
    if (v.dropped > 0)
        title += " (the first " + std::to_string(v.points.size()) + " points)";
    add_figure_text(s, p.x, p.y - 8, title, 10, ANCHOR_START);
}

std::string caption_text()
{
    const EquationRecord &r = equation_table[setup.current_equation];
    std::string c = std::string("Equation ") + r.name + ", a " +
                    (is_map_record(r) ? "difference" : "differential") + " equation of dimension " +
                    std::to_string(setup.dimension);
    const int n = parameter_count(r);
    for (int k = 0; k < n; ++k)
        c += (k == 0 ? "; parameters " : ", ") + std::string(1, r.parameters[k].letter) + " = " +
             figure_number(parameter_value(k));
    c += std::string("; method ") + algorithm_name(setup.algorithm);
    if (!is_map())
        c += ", step " + figure_number(setup.step_size);
    c += ", time " + figure_number(setup.t_start) + " to " + figure_number(setup.t_end) + ".";
    return c;
}

// What the colours of the analysis curves mean, where a panel shows them.
std::string legend_text(const std::vector<FigurePanel> &panels)
{
    bool roles[FIGURE_ROLE_COUNT] = {};
    for (const FigurePanel &p : panels)
        for (const FigureStrandInfo &st : figure_views[p.kind].strands)
            roles[st.role] = true;
    std::string c;
    char text[96];
    if (roles[FIGURE_NULLCLINE] || roles[FIGURE_NULLCLINE_2]) {
        std::snprintf(text, sizeof text, " Nullclines: x%d' = 0 in magenta, x%d' = 0 in blue.",
                      setup.axis_x, setup.axis_y);
        c += text;
    }
    if (roles[FIGURE_SEPARATRIX] && roles[FIGURE_SEPARATRIX_STABLE])
        c += " Separatrices: unstable in brown, stable in grey.";
    else if (roles[FIGURE_SEPARATRIX])
        c += " Unstable separatrices in brown.";
    else if (roles[FIGURE_SEPARATRIX_STABLE])
        c += " Stable separatrices in grey.";
    return c;
}

// Words into lines of at most CAPTION_CHARS characters.
std::vector<std::string> wrapped(const std::string &text)
{
    std::vector<std::string> lines(1);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > CAPTION_CHARS)
            lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        start = end + 1;
    }
    return lines;
}

}  // namespace

void add_figure_line(FigureScene &s, std::vector<float> xy, FigureRgb colour, float width, int clip)
{
    FigurePolyline l;
    l.xy = std::move(xy);
    l.colour = colour;
    l.width = width;
    l.clip = clip;
    s.lines.push_back(std::move(l));
}

void add_figure_text(FigureScene &s, double x, double y, const std::string &text, double size,
                     FigureAnchor anchor, bool vertical)
{
    FigureText t;
    t.x = x;
    t.y = y;
    t.text = text;
    t.size = size;
    t.anchor = anchor;
    t.vertical = vertical;
    s.texts.push_back(t);
}

void add_figure_caption(FigureScene &s, double y, const std::string &text)
{
    for (const std::string &line : wrapped(text)) {
        add_figure_text(s, LEFT, y, line, CAPTION_SIZE, ANCHOR_START);
        y += CAPTION_PITCH;
    }
    s.width = PAGE_W;
    s.height = y + 6;
}

void add_figure_ticks(FigureScene &s, const FigurePanel &p, bool with_y)
{
    const Mapping m{p};
    int decimals = 0;
    for (double v : figure_ticks(p.window[0], p.window[2], &decimals)) {
        const double x = m.px(v), bottom = p.y + p.h;
        add_figure_line(s, {float(x), float(bottom), float(x), float(bottom + 4)}, BLACK, 0.6f, -1);
        add_figure_text(s, x, bottom + 13, tick_label(v, decimals), 8, ANCHOR_MIDDLE);
    }
    if (!with_y)
        return;
    for (double v : figure_ticks(p.window[1], p.window[3], &decimals)) {
        const double y = m.py(v);
        add_figure_line(s, {float(p.x - 4), float(y), float(p.x), float(y)}, BLACK, 0.6f, -1);
        add_figure_text(s, p.x - 6, y + 3, tick_label(v, decimals), 8, ANCHOR_END);
    }
}

std::string figure_number(double v)
{
    char t[32];
    std::snprintf(t, sizeof t, "%g", v);
    return t;
}

std::vector<double> figure_ticks(double lo, double hi, int *decimals)
{
    std::vector<double> ticks;
    *decimals = 0;
    if (lo > hi)
        std::swap(lo, hi);
    const double span = hi - lo;
    if (!(span > 0) || !std::isfinite(span))
        return ticks;
    const double raw = span / 5, magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / magnitude;
    const double unit = norm < 1.5 ? 1 : norm < 3.5 ? 2 : norm < 7.5 ? 5 : 10;
    const double step = unit * magnitude;
    *decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
    for (double k = std::ceil(lo / step - 1e-9); k * step <= hi + step * 1e-9 && ticks.size() < 50;
         ++k)
        ticks.push_back(k * step);
    return ticks;
}

std::string tick_label(double v, int decimals)
{
    char t[48];
    std::snprintf(t, sizeof t, "%.*f", decimals, v);
    std::string s = t;
    // A value that rounds to zero is "0", without a sign.
    if (s.find_first_not_of("-0.") == std::string::npos)
        return decimals > 0 ? s.substr(s[0] == '-') : "0";
    return s;
}

FigureRgb figure_colour(int role, int set)
{
    static const FigureRgb ORBITS[6] = {{0, 128, 140}, {200, 40, 40},  {30, 130, 60},
                                        {20, 20, 20},  {140, 50, 160}, {40, 80, 200}};
    static const FigureRgb ROLES[FIGURE_ROLE_COUNT] = {
        {0, 0, 0},     {0, 150, 160},  {30, 40, 160},  {190, 30, 30}, {0, 110, 140},
        {40, 150, 60}, {90, 90, 90},   {210, 150, 0},  {150, 70, 0},  {170, 30, 170},
        {20, 20, 20},  {30, 110, 230}, {125, 125, 125}};
    if (role == FIGURE_ORBIT)
        return ORBITS[set >= 0 && set < 6 ? set : 0];
    return role >= 0 && role < FIGURE_ROLE_COUNT ? ROLES[role] : BLACK;
}

std::vector<FigurePanel> figure_panels()
{
    std::vector<FigurePanel> panels;
    const int kinds[2] = {setup.big_view != VIEW_NONE ? setup.big_view : setup.top_view,
                          setup.big_view != VIEW_NONE ? VIEW_NONE : setup.bottom_view};
    double y = 0;
    for (int kind : kinds) {
        FigurePanel p;
        if (kind == VIEW_VALUES_POINCARE && figure_slot_kind(VIEW_MAP_POINCARE) == kind)
            kind = VIEW_MAP_POINCARE;
        if (!plot_kind(kind) || !figure_view_window(kind, p.window, &p.screen_w, &p.screen_h))
            continue;
        p.kind = kind;
        p.x = LEFT;
        p.y = y + TOP;
        p.w = PLOT_W;
        p.h = PLOT_W * p.screen_h / p.screen_w;  // the screen's shape
        y = p.y + p.h + BOTTOM;
        panels.push_back(p);
    }
    return panels;
}

bool build_figure(FigureScene &scene)
{
    scene = FigureScene{};
    const std::vector<FigurePanel> panels = figure_panels();
    if (panels.empty())
        return false;
    for (const FigurePanel &p : panels)
        add_panel(scene, p);
    add_figure_caption(scene, panels.back().y + panels.back().h + BOTTOM,
                       caption_text() + legend_text(panels));
    return true;
}
