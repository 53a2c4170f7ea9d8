// The figure writers of a build without cairo: the plain text ones.
#include "graphics/kernel/figure_scene.h"

int write_figure_svg(const char *path, const FigureScene &scene)
{
    return write_plain_figure_svg(path, scene);
}

int write_figure_pdf(const char *path, const FigureScene &scene)
{
    return write_plain_figure_pdf(path, scene);
}
