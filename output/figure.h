// The vector figure of the open plot views: each view's recorded geometry
// placed in a framed panel with numbered ticks at round values and the axes'
// names, and a caption with the equation, its parameters, method, step and
// time span. Builds plain geometry; the platform's writers make the files.
#pragma once

#include <string>
#include <vector>

#include "graphics/kernel/figure_scene.h"

// The page, in points: a panel's plot spans FIGURE_PLOT_W from FIGURE_LEFT,
// with room above it for its title and below for ticks and names.
constexpr double FIGURE_PAGE_W = 540, FIGURE_LEFT = 66, FIGURE_RIGHT = 18, FIGURE_TOP = 26,
                 FIGURE_BOTTOM = 46;
constexpr double FIGURE_PLOT_W = FIGURE_PAGE_W - FIGURE_LEFT - FIGURE_RIGHT;

// One panel: the view kind, its plot rectangle on the page and the world
// window it maps there (x_min, y_min, x_max, y_max as the view has them).
struct FigurePanel {
    int kind = 0;
    double x = 0, y = 0, w = 0, h = 0;
    double window[4] = {};
    double screen_w = 0, screen_h = 0;  // the plot area's size on the screen, pixels
};

// The open plot views, in screen order (top, bottom; or the big view).
std::vector<FigurePanel> figure_panels();
// The figure of those panels; false when no plot view is open.
bool build_figure(FigureScene &scene);
// Round tick values inside [lo, hi] (either order), about five of them,
// and the number of decimals their labels take.
std::vector<double> figure_ticks(double lo, double hi, int *decimals);
// The label of tick value v with that many decimals ("0", never "-0").
std::string tick_label(double v, int decimals);
// The role's colour on paper; set chooses among the orbits' six.
FigureRgb figure_colour(int role, int set);

// Pieces of a scene, for this figure and the orbit diagram's.
void add_figure_line(FigureScene &s, std::vector<float> xy, FigureRgb colour, float width,
                     int clip);
void add_figure_text(FigureScene &s, double x, double y, const std::string &text, double size,
                     FigureAnchor anchor, bool vertical = false);
// The caption's words in lines from baseline y down, under the panels; the
// page ends under it.
void add_figure_caption(FigureScene &s, double y, const std::string &text);
// Ticks at round values with their labels under the panel, and left of it
// with_y.
void add_figure_ticks(FigureScene &s, const FigurePanel &p, bool with_y);
// A number as the caption writes it (%g).
std::string figure_number(double v);
