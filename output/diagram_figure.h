// The vector figure of the orbit diagram on the screen: its hit counts as
// small grey marks, one per hit pixel at the pixel's world point, in a framed
// panel with numbered round ticks, the strip of the columns' largest Lyapunov
// exponents under it, and a caption with the sweep's settings.
#pragma once

#include "graphics/diagram_view.h"
#include "graphics/kernel/figure_scene.h"
#include "numerics/orbit_diagram.h"
#include "output/figure.h"

// What the diagram's command drew: the settings and names it drew with, the
// picture, which of its columns were drawn whole, and the strip.
struct DiagramFigureSource {
    const OrbitDiagram *settings = nullptr;
    const DiagramAxes *axes = nullptr;
    const DiagramPicture *picture = nullptr;
    const bool *drawn = nullptr;        // per column of the picture
    const double *exponents = nullptr;  // per column, NaN none; nullptr: no strip
    double strip_low = 0, strip_high = 0;
};

// The diagram's panel and the strip's on the page, each with its world
// window (parameter first..last; coordinate or exponent low..high) and the
// picture's size in pixels. The strip's kind is 0 without exponents.
struct DiagramFigurePanels {
    FigurePanel plot, strip;
};
DiagramFigurePanels diagram_figure_panels(const DiagramFigureSource &src);

// The grey of marks of hit level l (0 dimmest) on paper: darker for more.
FigureRgb diagram_level_colour(int level);
// The strip's exponent curve.
FigureRgb diagram_strip_colour();

// The figure; false when no column was drawn.
bool build_diagram_figure(FigureScene &scene, const DiagramFigureSource &src);
