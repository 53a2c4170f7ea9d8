// The F5 figure read back by readers of its own: the SVG parsed as XML
// (expat) with its orbit polylines mapped back to the run's points and its
// tick labels checked for round values, the PDF rendered by pdftoppm and
// its ink compared with the run, its text read by pdftotext. Both writers:
// cairo's and the plain text ones of the browser build. Also the figure
// record's own rules: merging, the bound, clearing with the view; and the
// orbit diagram's figure, its marks mapped back to the picture's hit pixels.
#include <gtest/gtest.h>

#include <cairo.h>
#include <expat.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "equations/records/equation_table.h"
#include "graphics/figure_record.h"
#include "graphics/kernel/figure_scene.h"
#include "graphics/layout.h"
#include "numerics/diagram_exponents.h"
#include "numerics/orbit_diagram.h"
#include "numerics/orbit_driver.h"
#include "numerics/run_data.h"
#include "output/diagram_figure.h"
#include "output/figure.h"
#include "shell/diagram_command.h"
#include "shell/export_commands.h"
#include "shell/records/setup_state.h"
#include "tests/support/kalivo_run.h"
#include "tests/support/key_feed.h"

namespace {

// cairo's text keeps fontconfig's caches for the life of the process; given
// back at its end, so that the leak check sees only the program's own.
class FontCaches : public ::testing::Environment {
public:
    void TearDown() override
    {
        cairo_debug_reset_static_data();
        FcFini();
    }
};
const auto *const font_caches = ::testing::AddGlobalTestEnvironment(new FontCaches);

struct Point {
    double x, y;
};
using Points = std::vector<Point>;

struct Stroke {
    uint32_t rgb = 0;
    Points points;
};
struct Label {
    double x = 0, y = 0, size = 0;
    std::string text;
};
struct Dot {
    double x = 0, y = 0;
    uint32_t rgb = 0;
};
// What the SVG holds, as cairo's paths or the plain writer's elements.
struct SvgContent {
    bool well_formed = false;
    std::vector<Stroke> strokes;  // polylines and stroked paths
    std::vector<uint32_t> fills;  // colour of each filled shape (dot)
    std::vector<Label> labels;    // <text> elements (the plain writer)
    std::vector<Dot> dots;        // <circle> elements (the plain writer)
};

uint32_t hex_colour(const char *s)
{
    return s && s[0] == '#' ? uint32_t(std::strtoul(s + 1, nullptr, 16)) : 0;
}

// "key:rgb(a%,b%,c%)" inside a cairo style attribute.
bool style_colour(const std::string &style, const std::string &key, uint32_t *rgb)
{
    const size_t at = style.find(key + ":rgb(");
    if (at == std::string::npos)
        return false;
    const char *p = style.c_str() + at + key.size() + 5;
    uint32_t c = 0;
    for (int i = 0; i < 3; ++i) {
        char *end = nullptr;
        const double percent = std::strtod(p, &end);
        c = (c << 8) | uint32_t(std::lround(percent * 255 / 100));
        p = end + 2;  // past "%,"
    }
    *rgb = c;
    return true;
}

// The end points of M and L commands (and of C) in path data.
Points path_points(const std::string &d)
{
    Points pts;
    std::vector<double> numbers;
    char command = 0;
    const char *p = d.c_str();
    auto flush = [&] {
        const size_t per = command == 'C' ? 6 : 2;
        for (size_t i = 0; i + per <= numbers.size(); i += per)
            pts.push_back({numbers[i + per - 2], numbers[i + per - 1]});
        numbers.clear();
    };
    while (*p) {
        if (std::isalpha((unsigned char)*p)) {
            flush();
            command = *p++;
        } else if (*p == ' ' || *p == ',') {
            ++p;
        } else {
            char *end = nullptr;
            numbers.push_back(std::strtod(p, &end));
            if (end == p)
                break;
            p = end;
        }
    }
    flush();
    return pts;
}

Points polyline_points(const char *s)
{
    Points pts;
    while (s && *s) {
        char *end = nullptr;
        const double x = std::strtod(s, &end);
        if (end == s || *end != ',')
            break;
        const double y = std::strtod(end + 1, &end);
        pts.push_back({x, y});
        s = end;
        while (*s == ' ')
            ++s;
    }
    return pts;
}

struct Reader {
    SvgContent content;
    std::vector<uint32_t> group_fill;
    bool in_text = false;
};

const char *attribute(const char **attrs, const char *name)
{
    for (int i = 0; attrs[i]; i += 2)
        if (!std::strcmp(attrs[i], name))
            return attrs[i + 1];
    return nullptr;
}

void XMLCALL start_element(void *data, const char *name, const char **attrs)
{
    Reader &r = *static_cast<Reader *>(data);
    if (!std::strcmp(name, "g"))
        r.group_fill.push_back(hex_colour(attribute(attrs, "fill")));
    if (!std::strcmp(name, "polyline")) {
        r.content.strokes.push_back(
            {hex_colour(attribute(attrs, "stroke")), polyline_points(attribute(attrs, "points"))});
    } else if (!std::strcmp(name, "path")) {
        const char *style = attribute(attrs, "style"), *d = attribute(attrs, "d");
        uint32_t rgb = 0;
        if (style && d && style_colour(style, "stroke", &rgb))
            r.content.strokes.push_back({rgb, path_points(d)});
        else if (style && d && style_colour(style, "fill", &rgb))
            // cairo fills all dots of a colour as one path, a subpath each.
            for (const char *m = std::strchr(d, 'M'); m; m = std::strchr(m + 1, 'M'))
                r.content.fills.push_back(rgb);
    } else if (!std::strcmp(name, "circle") && !r.group_fill.empty()) {
        r.content.fills.push_back(r.group_fill.back());
        r.content.dots.push_back({std::atof(attribute(attrs, "cx")),
                                  std::atof(attribute(attrs, "cy")), r.group_fill.back()});
    } else if (!std::strcmp(name, "text")) {
        Label l;
        l.x = std::atof(attribute(attrs, "x"));
        l.y = std::atof(attribute(attrs, "y"));
        l.size = std::atof(attribute(attrs, "font-size"));
        r.content.labels.push_back(l);
        r.in_text = true;
    }
}

void XMLCALL end_element(void *data, const char *name)
{
    Reader &r = *static_cast<Reader *>(data);
    if (!std::strcmp(name, "g") && !r.group_fill.empty())
        r.group_fill.pop_back();
    if (!std::strcmp(name, "text"))
        r.in_text = false;
}

void XMLCALL characters(void *data, const char *s, int n)
{
    Reader &r = *static_cast<Reader *>(data);
    if (r.in_text)
        r.content.labels.back().text.append(s, size_t(n));
}

SvgContent read_svg(const std::string &path)
{
    const std::string text = read_text_file(path);
    Reader r;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &r);
    XML_SetElementHandler(parser, start_element, end_element);
    XML_SetCharacterDataHandler(parser, characters);
    r.content.well_formed =
        !text.empty() && XML_Parse(parser, text.data(), int(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return r.content;
}

uint32_t rgb_of(const FigureRgb &c)
{
    return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

// Page point back to the panel's world window.
Point to_world(const FigurePanel &p, const Point &q)
{
    return {p.window[0] + (q.x - p.x) / p.w * (p.window[2] - p.window[0]),
            p.window[1] + (p.y + p.h - q.y) / p.h * (p.window[3] - p.window[1])};
}

bool inside(const FigurePanel &p, const Point &w)
{
    const double fx = (w.x - p.window[0]) / (p.window[2] - p.window[0]);
    const double fy = (w.y - p.window[1]) / (p.window[3] - p.window[1]);
    return fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1;
}

// The farthest of a's points from its nearest point of b, in screen pixels
// of the panel's view; only a's points inside the window count.
double farthest(const FigurePanel &p, const Points &a, const Points &b)
{
    const double sx = p.screen_w / std::fabs(p.window[2] - p.window[0]);
    const double sy = p.screen_h / std::fabs(p.window[3] - p.window[1]);
    double worst = 0;
    for (const Point &u : a) {
        if (!inside(p, u))
            continue;
        double best = INFINITY;
        for (const Point &v : b)
            best = std::fmin(best, std::hypot((u.x - v.x) * sx, (u.y - v.y) * sy));
        worst = std::fmax(worst, best);
    }
    return worst;
}

// Set k's (x1, x2) of the last run.
Points run_points(int k)
{
    Points pts;
    const size_t width = size_t(run_data.dimension) + 2;
    for (size_t r = 0; r + width <= run_data.orbit.size(); r += width)
        if (int(run_data.orbit[r + 1]) == k + 1)
            pts.push_back({run_data.orbit[r + 2], run_data.orbit[r + 3]});
    return pts;
}

Points stroke_points_in_world(const SvgContent &svg, uint32_t rgb, const FigurePanel &p)
{
    Points pts;
    for (const Stroke &s : svg.strokes)
        if (s.rgb == rgb)
            for (const Point &q : s.points)
                pts.push_back(to_world(p, q));
    return pts;
}

// A P6 image.
struct Raster {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char *at(int x, int y) const
    {
        return &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
    }
};

Raster render_pdf(const std::string &pdf, int dpi)
{
    const std::string base = test_fresh_path("rendered");
    const std::string command =
        "pdftoppm -r " + std::to_string(dpi) + " -singlefile '" + pdf + "' '" + base + "'";
    Raster r;
    if (std::system(command.c_str()) != 0)
        return r;
    const std::string data = read_text_file(base + ".ppm");
    int maxval = 0, used = 0;
    if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &r.w, &r.h, &maxval, &used) != 3)
        return r;
    r.rgb.assign(data.begin() + used + 1, data.end());
    if (r.rgb.size() != size_t(r.w) * size_t(r.h) * 3)
        r.w = r.h = 0;
    std::remove((base + ".ppm").c_str());
    return r;
}

std::string pdf_text(const std::string &pdf)
{
    const std::string out = test_fresh_path("pdf.txt");
    const std::string command = "pdftotext '" + pdf + "' '" + out + "'";
    return std::system(command.c_str()) == 0 ? read_text_file(out) : std::string();
}

// Ink of the first set's teal: green and blue well above red.
bool teal(const unsigned char *c)
{
    return c[1] > c[0] + 40 && c[2] > c[0] + 40;
}

double segment_distance(const Point &p, const Point &a, const Point &b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
    double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0;
    t = std::fmax(0, std::fmin(1, t));
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The run's points and the PDF's teal ink agree in shape: every point
// inside the plot has ink within a point of it, and all but a few inked
// pixels lie within a point and a half of the run's polyline.
void expect_pdf_shape(const std::string &pdf, const FigurePanel &p, const Points &run)
{
    const int dpi = 144;
    const double scale = dpi / 72.0;
    const Raster r = render_pdf(pdf, dpi);
    ASSERT_GT(r.w, 0) << "pdftoppm could not render " << pdf;
    std::vector<Point> device;
    for (const Point &w : run)
        device.push_back(
            {(p.x + (w.x - p.window[0]) / (p.window[2] - p.window[0]) * p.w) * scale,
             (p.y + p.h - (w.y - p.window[1]) / (p.window[3] - p.window[1]) * p.h) * scale});
    int missing = 0, checked = 0;
    for (size_t i = 0; i < run.size(); ++i) {
        if (!inside(p, run[i]))
            continue;
        const int cx = int(device[i].x), cy = int(device[i].y);
        bool ink = false;
        for (int y = cy - 2; y <= cy + 2 && !ink; ++y)
            for (int x = cx - 2; x <= cx + 2 && !ink; ++x)
                ink = x >= 0 && y >= 0 && x < r.w && y < r.h && teal(r.at(x, y));
        missing += !ink;
        ++checked;
    }
    EXPECT_GT(checked, 50);
    EXPECT_EQ(missing, 0) << pdf;
    int inked = 0, astray = 0;
    for (int y = int((p.y + 2) * scale); y < int((p.y + p.h - 2) * scale); ++y)
        for (int x = int((p.x + 2) * scale); x < int((p.x + p.w - 2) * scale); ++x) {
            if (!teal(r.at(x, y)))
                continue;
            ++inked;
            double best = INFINITY;
            for (size_t i = 1; i < device.size() && best > 3; ++i)
                best =
                    std::fmin(best, segment_distance({x + 0.5, y + 0.5}, device[i - 1], device[i]));
            astray += best > 3;
        }
    EXPECT_GT(inked, 200);
    EXPECT_LT(astray, inked / 100 + 1) << pdf;
}

// The tick labels of panel p (size 8, under its frame or left of it) are
// round numbers, 1, 2 or 5 times a power of ten apart, inside its range.
void expect_round_ticks(const SvgContent &svg, const FigurePanel &p)
{
    std::map<int, std::vector<double>> by_axis;
    for (const Label &l : svg.labels) {
        const bool x_tick =
            l.x >= p.x && l.x <= p.x + p.w + 20 && l.y > p.y + p.h && l.y < p.y + p.h + 20;
        const bool y_tick = l.x < p.x && l.x > p.x - 30 && l.y > p.y - 5 && l.y < p.y + p.h + 5;
        if (l.size != 8 || (!x_tick && !y_tick))
            continue;
        char *end = nullptr;
        const double v = std::strtod(l.text.c_str(), &end);
        ASSERT_EQ(*end, '\0') << l.text;
        by_axis[x_tick ? 0 : 1].push_back(v);
    }
    for (int axis = 0; axis < 2; ++axis) {
        const std::vector<double> &v = by_axis[axis];
        ASSERT_GE(v.size(), 3u) << "axis " << axis;
        const double lo = std::fmin(p.window[axis], p.window[axis + 2]),
                     hi = std::fmax(p.window[axis], p.window[axis + 2]);
        const double step = std::fabs(v[1] - v[0]);
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                    std::fabs(mantissa - 5) < 1e-9)
            << step;
        for (double t : v) {
            EXPECT_GE(t, lo);
            EXPECT_LE(t, hi);
            EXPECT_NEAR(t / step, std::round(t / step), 1e-9) << t;
        }
    }
}

// The Lorenz system from two sets in the PhasePort over Set up, Runge-Kutta.
class Figure : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start_with_library("zzzzzzzz"));
        ASSERT_TRUE(make_lorenz_two_sets());
        setup.t_end = 4;
        setup.x_min = -25, setup.x_max = 25, setup.y_min = -30, setup.y_max = 30;
        init_screen();
        ASSERT_EQ(start_orbits(RUN_ORBIT), 1);
    }
};

TEST_F(Figure, SvgOrbitsMapBackToTheRunWithinHalfAPixel)
{
    RunDirectory dir("figure_svg");
    figure_command();
    FigureScene scene;
    ASSERT_TRUE(build_figure(scene));
    ASSERT_TRUE(write_plain_figure_svg("plain.svg", scene));
    const std::vector<FigurePanel> panels = figure_panels();
    ASSERT_EQ(panels.size(), 1u);
    ASSERT_EQ(panels[0].kind, VIEW_PHASE_PORT);
    for (const char *file : {"kalivo-figure-1.svg", "plain.svg"}) {
        const SvgContent svg = read_svg(file);
        ASSERT_TRUE(svg.well_formed) << file;
        for (int k = 0; k < 2; ++k) {
            const Points drawn =
                stroke_points_in_world(svg, rgb_of(figure_colour(FIGURE_ORBIT, k)), panels[0]);
            const Points run = run_points(k);
            ASSERT_GT(drawn.size(), 100u) << file;
            EXPECT_LT(farthest(panels[0], drawn, run), 0.5) << file << " set " << k + 1;
            EXPECT_LT(farthest(panels[0], run, drawn), 0.5) << file << " set " << k + 1;
        }
    }
}

TEST_F(Figure, TickLabelsAreRoundNumbersInsideTheAxisRange)
{
    FigureScene scene;
    ASSERT_TRUE(build_figure(scene));
    RunDirectory dir("figure_labels");
    ASSERT_TRUE(write_plain_figure_svg("plain.svg", scene));
    const SvgContent svg = read_svg("plain.svg");
    ASSERT_TRUE(svg.well_formed);
    const FigurePanel p = figure_panels()[0];
    std::string all;
    for (const Label &l : svg.labels)
        all += l.text + "\n";
    expect_round_ticks(svg, p);
    for (const char *text :
         {"x1", "x2", "lorenz", "Runge-Kutta", "step 0.01", "time 0 to 4", "s = 10"})
        EXPECT_NE(all.find(text), std::string::npos) << text;
}

TEST_F(Figure, PdfRendersTheRunsShapeAndItsText)
{
    RunDirectory dir("figure_pdf");
    figure_command();
    FigureScene scene;
    ASSERT_TRUE(build_figure(scene));
    ASSERT_TRUE(write_plain_figure_pdf("plain.pdf", scene));
    const FigurePanel p = figure_panels()[0];
    for (const char *file : {"kalivo-figure-1.pdf", "plain.pdf"}) {
        expect_pdf_shape(file, p, run_points(0));
        const std::string text = pdf_text(file);
        for (const char *word : {"x1", "x2", "-20", "20", "lorenz"})
            EXPECT_NE(text.find(word), std::string::npos) << file << ": " << word;
    }
}

TEST_F(Figure, ClearEmptiesTheViewsGeometryAndNoPlotViewIsSaid)
{
    EXPECT_GT(figure_views[VIEW_PHASE_PORT].points.size(), 100u);
    clear_views();
    EXPECT_EQ(figure_views[VIEW_PHASE_PORT].points.size(), 0u);
    EXPECT_TRUE(figure_views[VIEW_PHASE_PORT].strands.empty());
    setup.top_view = VIEW_EQUATION;
    RunDirectory dir("figure_none");
    figure_command();
    EXPECT_EQ(messages().back(), "No plot view is open for a figure: TwoViews or Big View first!");
    EXPECT_TRUE(read_text_file("kalivo-figure-1.svg").empty());
}

TEST(FigureRecord, MergesWithinAQuarterPixelAndStaysBounded)
{
    feed_keys("");
    setup.top_view = VIEW_PHASE_PORT;
    setup.x_min = 0, setup.x_max = 100, setup.y_min = 0, setup.y_max = 100;
    double w[4], pw, ph;
    ASSERT_TRUE(figure_view_window(VIEW_PHASE_PORT, w, &pw, &ph));
    const double pixel = 100 / pw;
    struct Case {
        double apart;  // pixels between consecutive points
        size_t kept;   // of 11
    } cases[] = {{0.2, 1}, {0.3, 11}, {1.0, 11}};
    for (const Case &c : cases) {
        figure_clear(VIEW_PHASE_PORT);
        for (int i = 0; i <= 10; ++i)
            figure_line_to(VIEW_PHASE_PORT, FIGURE_ORBIT, 0, 50 + i * c.apart * pixel, 50, i == 0);
        // Merged points measure from the last kept one: 0.2 px steps keep
        // every second one or so, never all.
        const size_t kept = figure_views[VIEW_PHASE_PORT].points.size();
        if (c.kept == 1)
            EXPECT_LT(kept, 11u) << c.apart;
        else
            EXPECT_EQ(kept, c.kept) << c.apart;
    }
    // Dots: one per quarter-pixel cell, none outside the window.
    figure_clear(VIEW_PHASE_PORT);
    for (int i = 0; i < 3; ++i)
        figure_add_point(VIEW_PHASE_PORT, FIGURE_ORBIT, 1, 10, 10);
    figure_add_point(VIEW_PHASE_PORT, FIGURE_ORBIT, 1, 200, 10);
    EXPECT_EQ(figure_views[VIEW_PHASE_PORT].points.size(), 1u);
    // A long run keeps at most the bound and counts the rest.
    figure_clear(VIEW_PHASE_PORT);
    const size_t total = FIGURE_MAX_POINTS + 1000;
    for (size_t i = 0; i < total; ++i)
        figure_line_to(VIEW_PHASE_PORT, FIGURE_ORBIT, 0, double(i % 1000) / 10,
                       double(i / 1000 % 100), i == 0);
    EXPECT_EQ(figure_views[VIEW_PHASE_PORT].points.size(), FIGURE_MAX_POINTS);
    EXPECT_EQ(figure_views[VIEW_PHASE_PORT].dropped, int64_t(total - FIGURE_MAX_POINTS));
    // Strands past their bound count too; a wiped view starts again.
    figure_clear(VIEW_PHASE_PORT);
    for (size_t i = 0; i < FIGURE_MAX_STRANDS + 10; ++i)
        figure_segment(VIEW_PHASE_PORT, FIGURE_FIELD, 1, 1, 2, 2);
    EXPECT_EQ(figure_views[VIEW_PHASE_PORT].strands.size(), FIGURE_MAX_STRANDS);
    EXPECT_EQ(figure_views[VIEW_PHASE_PORT].dropped, 10);
    figure_clear(VIEW_PHASE_PORT);
    EXPECT_TRUE(figure_views[VIEW_PHASE_PORT].points.empty());
    EXPECT_EQ(figure_views[VIEW_PHASE_PORT].dropped, 0);
}

TEST(FigureTicks, RoundValuesForEveryRange)
{
    struct Case {
        double lo, hi;
        std::vector<double> ticks;
        int decimals;
    } cases[] = {
        {-25, 25, {-20, -10, 0, 10, 20}, 0},
        {50, 0, {0, 10, 20, 30, 40, 50}, 0},
        {0, 1, {0, 0.2, 0.4, 0.6000000000000001, 0.8, 1}, 1},
        {-0.003, 0.001, {-0.003, -0.002, -0.001, 0, 0.001}, 3},
        {1e6, 1e6 + 3, {1e6, 1e6 + 0.5, 1e6 + 1, 1e6 + 1.5, 1e6 + 2, 1e6 + 2.5, 1e6 + 3}, 1},
        {5, 5, {}, 0},
    };
    for (const Case &c : cases) {
        int decimals = -1;
        const std::vector<double> t = figure_ticks(c.lo, c.hi, &decimals);
        ASSERT_EQ(t.size(), c.ticks.size()) << c.lo << ".." << c.hi;
        for (size_t i = 0; i < t.size(); ++i)
            EXPECT_NEAR(t[i], c.ticks[i], 1e-12) << c.lo << ".." << c.hi;
        EXPECT_EQ(decimals, c.decimals) << c.lo << ".." << c.hi;
    }
    EXPECT_EQ(tick_label(-0.0, 0), "0");
    EXPECT_EQ(tick_label(-1e-17, 1), "0.0");
    EXPECT_EQ(tick_label(0.30000000000000004, 1), "0.3");
    EXPECT_EQ(tick_label(-2.5, 1), "-2.5");
}

TEST(FigureKeys, CutPlaneScriptDrawsBothSidesAndTheMap)
{
    RunDirectory dir("figure_cut");
    const std::string keys =
        read_text_file(std::string(KALIVO_SOURCE_DIR) + "/tests/scripts/lorenz_cut.keys");
    KalivoResult r = run_kalivo(keys + "\n<F5>", {"--transcript", "t.txt"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_text_file("t.txt").find(
                  "notice: Figure written to kalivo-figure-1.svg and kalivo-figure-1.pdf"),
              std::string::npos);
    const SvgContent svg = read_svg("kalivo-figure-1.svg");
    ASSERT_TRUE(svg.well_formed);
    std::map<uint32_t, size_t> stroked;
    for (const Stroke &s : svg.strokes)
        stroked[s.rgb] += s.points.size();
    EXPECT_GT(stroked[rgb_of(figure_colour(FIGURE_CUT_POSITIVE, 0))], 500u);
    EXPECT_GT(stroked[rgb_of(figure_colour(FIGURE_CUT_NEGATIVE, 0))], 500u);
    size_t map_dots = 0;
    for (uint32_t c : svg.fills)
        map_dots += c == rgb_of(figure_colour(FIGURE_ORBIT, 0));
    EXPECT_GT(map_dots, 10u);
    EXPECT_FALSE(read_text_file("kalivo-figure-1.pdf").empty());
}

}  // namespace

namespace {

TEST(FigureKeys, NullclinesAndSeparatricesKeepTheirOwnColours)
{
    RunDirectory dir("figure_analysis");
    // The pendulum's saddle at (pi, 0) is at pixel (394, 82) of the default PhasePort.
    KalivoResult r = run_kalivo("Ependulum\nG<F2><RightClick 394 82>S<F5>", {}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const SvgContent svg = read_svg("kalivo-figure-1.svg");
    ASSERT_TRUE(svg.well_formed);
    std::map<uint32_t, size_t> stroked;
    for (const Stroke &s : svg.strokes)
        stroked[s.rgb] += s.points.size();
    for (FigureRole role :
         {FIGURE_NULLCLINE, FIGURE_NULLCLINE_2, FIGURE_SEPARATRIX, FIGURE_SEPARATRIX_STABLE})
        EXPECT_GT(stroked[rgb_of(figure_colour(role, 0))], 20u) << "role " << int(role);
    std::string caption;
    for (const Label &l : svg.labels)
        caption += l.text + " ";
    EXPECT_NE(caption.find("Nullclines: x1' = 0 in magenta, x2' = 0 in blue."), std::string::npos)
        << caption;
    EXPECT_NE(caption.find("Separatrices: unstable in brown, stable in grey."), std::string::npos)
        << caption;
}

}  // namespace

namespace {

// The logistic map's orbit diagram, F3 with every default and F5 on it, in
// the process; the picture, settings and exponents stay for the checks.
class DiagramFigure : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start_with_library(std::string(8, '\n') + "<F5>x"));
        setup.current_equation = equation_named("logistic");
        ASSERT_GE(setup.current_equation, 0);
        setup.dimension = 1;
        setup.algorithm = 0;
        init_screen();
        dir_ = std::make_unique<RunDirectory>("diagram_figure");
        orbit_diagram_command();
        ASSERT_EQ(count_exchange("notice: Figure written to kalivo-figure-1.svg and "
                                 "kalivo-figure-1.pdf; any key returns"),
                  1);
        for (bool &d : drawn_)
            d = true;
        src_.settings = &orbit_diagram;
        src_.axes = &axes_;
        src_.picture = &diagram_picture;
        src_.drawn = drawn_;
        src_.exponents = diagram_exponents;
        diagram_exponent_range(diagram_picture.columns, &src_.strip_low, &src_.strip_high);
        std::snprintf(axes_.x_name, sizeof axes_.x_name, "r");
        std::snprintf(axes_.y_name, sizeof axes_.y_name, "x1");
        ASSERT_TRUE(build_diagram_figure(scene_, src_));
        ASSERT_TRUE(write_plain_figure_svg("plain.svg", scene_));
        ASSERT_TRUE(write_plain_figure_pdf("plain.pdf", scene_));
        panels_ = diagram_figure_panels(src_);
    }
    void TearDown() override { reset_orbit_diagram(); }

    int level_at(int c, int row) const
    {
        int thresholds[DIAGRAM_LEVELS];
        diagram_level_thresholds(orbit_diagram.points, thresholds);
        return diagram_hit_level(
            diagram_picture.hits[size_t(c) * size_t(diagram_picture.rows) + size_t(row)],
            thresholds);
    }
    int level_of(uint32_t rgb) const
    {
        for (int l = 0; l < DIAGRAM_LEVELS; ++l)
            if (rgb == rgb_of(diagram_level_colour(l)))
                return l;
        return -1;
    }

    std::unique_ptr<RunDirectory> dir_;
    bool drawn_[DIAGRAM_MAX_COLUMNS];
    DiagramAxes axes_ = {};
    DiagramFigureSource src_;
    FigureScene scene_;
    DiagramFigurePanels panels_;
};

// Every hit pixel has one mark of its grey level, within half a pixel of the
// pixel's centre in the parameter and the coordinate; no mark elsewhere.
TEST_F(DiagramFigure, MarksMapBackToTheHitPixels)
{
    const int columns = diagram_picture.columns, rows = diagram_picture.rows;
    ASSERT_GT(columns, 400);
    const OrbitDiagram &d = orbit_diagram;
    const FigurePanel &p = panels_.plot;
    // The plain writer's circles (the program's own file) by position,
    // cairo's filled subpaths by count.
    {
        const char *file = "plain.svg";
        const SvgContent svg = read_svg(file);
        ASSERT_TRUE(svg.well_formed) << file;
        std::vector<int> marks(size_t(columns) * size_t(rows), 0);
        int astray = 0;
        for (const Dot &dot : svg.dots) {
            const Point w = to_world(p, {dot.x, dot.y});
            const double fc = (w.x - d.first) / (d.last - d.first) * columns - 0.5;
            const double fr = (d.high - w.y) / (d.high - d.low) * rows - 0.5;
            const int c = int(std::lround(fc)), row = int(std::lround(fr));
            if (c < 0 || c >= columns || row < 0 || row >= rows || std::fabs(fc - c) >= 0.5 ||
                std::fabs(fr - row) >= 0.5 || level_at(c, row) != level_of(dot.rgb)) {
                ++astray;
                continue;
            }
            ++marks[size_t(c) * size_t(rows) + size_t(row)];
        }
        EXPECT_EQ(astray, 0) << file;
        int hit = 0, wrong = 0;
        for (int c = 0; c < columns; ++c)
            for (int row = 0; row < rows; ++row) {
                const bool is_hit = level_at(c, row) >= 0;
                hit += is_hit;
                wrong += marks[size_t(c) * size_t(rows) + size_t(row)] != (is_hit ? 1 : 0);
            }
        EXPECT_GT(hit, 10000);
        EXPECT_EQ(wrong, 0) << file;
        EXPECT_EQ(svg.dots.size(), size_t(hit)) << file;
        // A few megabytes at most for the densest picture of this size.
        EXPECT_LT(read_text_file(file).size(), size_t(4) << 20) << file;
        const SvgContent by_cairo = read_svg("kalivo-figure-1.svg");
        ASSERT_TRUE(by_cairo.well_formed);
        size_t grey = 0;
        for (uint32_t rgb : by_cairo.fills)
            grey += level_of(rgb) >= 0;
        EXPECT_EQ(grey, size_t(hit));
    }
}

// The strip: a polyline through each column's exponent (clamped to the
// strip's range, as on the screen), the zero line, and both panels' ticks.
TEST_F(DiagramFigure, StripTicksAndCaption)
{
    const SvgContent svg = read_svg("plain.svg");
    ASSERT_TRUE(svg.well_formed);
    const FigurePanel &st = panels_.strip;
    const int columns = diagram_picture.columns;
    const double pixel_x = st.w / columns, pixel_y = st.h / st.screen_h;
    size_t curve = 0, zero_lines = 0;
    for (const Stroke &s : svg.strokes) {
        if (s.rgb == rgb_of(FigureRgb{150, 150, 150}) && s.points.size() == 2 &&
            std::fabs(to_world(st, s.points[0]).y) < 1e-4 &&
            std::fabs(to_world(st, s.points[1]).y) < 1e-4)
            ++zero_lines;
        if (s.rgb != rgb_of(diagram_strip_colour()))
            continue;
        for (const Point &q : s.points) {
            const int c = int(std::lround((q.x - st.x) / pixel_x - 0.5));
            ASSERT_TRUE(c >= 0 && c < columns) << q.x;
            EXPECT_NEAR(q.x, st.x + (c + 0.5) * pixel_x, pixel_x / 2);
            const double v =
                std::fmin(std::fmax(diagram_exponents[c], src_.strip_low), src_.strip_high);
            EXPECT_NEAR(to_world(st, q).y, v,
                        (src_.strip_high - src_.strip_low) / st.h * pixel_y / 2)
                << "column " << c;
            ++curve;
        }
    }
    EXPECT_EQ(zero_lines, 1u);
    size_t finite = 0;
    for (int c = 0; c < columns; ++c)
        finite += std::isfinite(diagram_exponents[c]);
    EXPECT_GT(finite, size_t(columns) * 9 / 10);
    EXPECT_EQ(curve, finite);
    expect_round_ticks(svg, panels_.plot);
    expect_round_ticks(svg, st);
    std::string all;
    for (const Label &l : svg.labels)
        all += l.text + " ";
    for (const char *text :
         {"against r from 2.8 to 4", "method Difference", "1000 transient iterates",
          "1000 plotted iterates", "Largest Lyapunov exponent (per iterate)"})
        EXPECT_NE(all.find(text), std::string::npos) << text;
}

// A stopped diagram: only the columns drawn have marks, and the caption
// says how many; with none drawn there is no figure.
TEST_F(DiagramFigure, OnlyTheDrawnColumnsOfAStoppedDiagram)
{
    const int columns = diagram_picture.columns;
    for (int c = 0; c < columns; ++c)
        drawn_[c] = c < 100;
    FigureScene scene;
    ASSERT_TRUE(build_diagram_figure(scene, src_));
    const double right = panels_.plot.x + 100 * panels_.plot.w / columns;
    size_t marks = 0, astray = 0;
    for (const FigureDots &d : scene.dots)
        for (size_t i = 0; i < d.xy.size(); i += 2) {
            ++marks;
            astray += d.xy[i] > right;
        }
    EXPECT_GT(marks, 100u);
    EXPECT_EQ(astray, 0u);
    std::string all;
    for (const FigureText &t : scene.texts)
        all += t.text + " ";
    EXPECT_NE(all.find("Stopped with 100 of the " + std::to_string(columns) + " columns drawn."),
              std::string::npos)
        << all;
    for (int c = 0; c < columns; ++c)
        drawn_[c] = false;
    EXPECT_FALSE(build_diagram_figure(scene, src_));
}

// Rendered, the darkest level's pixels are black ink and the plot is white
// away from every hit pixel; the text reads back.
TEST_F(DiagramFigure, PdfRendersTheHitPixels)
{
    const int dpi = 144;
    const double scale = dpi / 72.0;
    const FigurePanel &p = panels_.plot;
    const int columns = diagram_picture.columns, rows = diagram_picture.rows;
    for (const char *file : {"plain.pdf", "kalivo-figure-1.pdf"}) {
        const Raster r = render_pdf(file, dpi);
        ASSERT_GT(r.w, 0) << "pdftoppm could not render " << file;
        int dark = 0, missing = 0, blank = 0, inked = 0;
        for (int c = 1; c + 1 < columns; ++c)
            for (int row = 1; row + 1 < rows; ++row) {
                const int x = int((p.x + (c + 0.5) * p.w / columns) * scale);
                const int y = int((p.y + (row + 0.5) * p.h / rows) * scale);
                const unsigned char *ink = r.at(x, y);
                if (level_at(c, row) == DIAGRAM_LEVELS - 1) {
                    ++dark;
                    missing += ink[0] > 90;
                }
                bool near = false;
                for (int dc = -1; dc <= 1; ++dc)
                    for (int dr = -1; dr <= 1; ++dr)
                        near = near || level_at(c + dc, row + dr) >= 0;
                if (near)
                    continue;
                ++blank;
                inked += ink[0] < 235;
            }
        EXPECT_GT(dark, 500) << file;
        EXPECT_EQ(missing, 0) << file;
        EXPECT_GT(blank, 10000) << file;
        EXPECT_EQ(inked, 0) << file;
        const std::string text = pdf_text(file);
        for (const char *word : {"Orbit diagram of logistic", "3.8", "0.6", "Lyapunov"})
            EXPECT_NE(text.find(word), std::string::npos) << file << ": " << word;
    }
}

// Through the program: F5 while the diagram is shown writes it and keeps it;
// once a key has given the screen back, F5 writes the views again.
TEST(DiagramFigureKeys, F5OnTheDiagramThenOnTheViews)
{
    RunDirectory dir("diagram_keys");
    KalivoResult r = run_kalivo("D1\nADElogistic\n<F3>" + std::string(8, '\n') +
                                    "<Drag 562 117 573 145><F5>x<F5>",
                                {"--transcript", "t.txt"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string t = read_text_file("t.txt");
    EXPECT_NE(t.find("notice: Figure written to kalivo-figure-1.svg and kalivo-figure-1.pdf; any "
                     "key returns"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("notice: Figure written to kalivo-figure-2.svg and kalivo-figure-2.pdf\n"),
              std::string::npos)
        << t;
    const SvgContent zoomed = read_svg("kalivo-figure-1.svg"),
                     views = read_svg("kalivo-figure-2.svg");
    ASSERT_TRUE(zoomed.well_formed && views.well_formed);
    std::string words, view_words;
    for (const Label &l : zoomed.labels)
        words += l.text + " ";
    for (const Label &l : views.labels)
        view_words += l.text + " ";
    EXPECT_NE(words.find("Orbit diagram of logistic"), std::string::npos);
    EXPECT_EQ(view_words.find("Orbit diagram"), std::string::npos);
    // The zoomed range: r inside the period-3 window, every mark in the plot.
    EXPECT_EQ(words.find("against r from 2.8 to 4"), std::string::npos) << words;
    EXPECT_NE(words.find("against r from 3.8"), std::string::npos) << words;
    EXPECT_GT(zoomed.dots.size(), 500u);
    EXPECT_FALSE(read_text_file("kalivo-figure-1.pdf").empty());
}

// A flow's diagram names its step, transient and the cut plane it crosses.
TEST(DiagramFigureKeys, AFlowsCaptionNamesItsCrossings)
{
    RunDirectory dir("diagram_flow");
    KalivoResult r = run_kalivo("D3\nErossler\n<F3>\n\n\n\n\n\n\n100\n\n<F5>x", {}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const SvgContent svg = read_svg("kalivo-figure-1.svg");
    ASSERT_TRUE(svg.well_formed);
    std::string words;
    for (const Label &l : svg.labels)
        words += l.text + " ";
    for (const char *text :
         {"Orbit diagram of rossler: x1 against c at the cut plane", "method Runge-Kutta,",
          "a transient of time", "crossings of the cut plane 0 x1 + 1 x2 + 0 x3 + 0 = 0",
          "(direction p)", "during time 100", "per unit of time"})
        EXPECT_NE(words.find(text), std::string::npos) << text << " in " << words;
    EXPECT_GT(svg.dots.size(), 500u);
}

}  // namespace
