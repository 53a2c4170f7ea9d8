// The vector figure of the open plot views: each view's recorded geometry
// placed in a framed panel with numbered ticks at round values and the axes'
// names, and a caption with the equation, its parameters, method, step and
// time span. Builds plain geometry; the platform's writers make the files.
#pragma once

#include <string>
#include <vector>

#include "graphics/kernel/figure_scene.h"

// One panel: the view kind, its plot rectangle on the page and the world
// window it maps there (x_min, y_min, x_max, y_max as the view has them).
struct FigurePanel {
    int kind = 0;
    double x = 0, y = 0, w = 0, h = 0;
    double window[4] = {};
    double screen_w = 0, screen_h = 0;   // the plot area's size on the screen, pixels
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
