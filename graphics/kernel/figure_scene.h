// A vector figure as plain geometry: page units (points, y down), clip
// rectangles, polylines, dots and text. The figure builder fills it; the
// platform's writers (cairo natively, a plain text writer in the browser
// build) turn it into SVG or PDF. No drawing library here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FigureRgb {
    uint8_t r = 0, g = 0, b = 0;
};

struct FigureClip {
    double x = 0, y = 0, w = 0, h = 0;
};

// clip: index into FigureScene::clips, or -1 for none.
struct FigurePolyline {
    std::vector<float> xy;  // x, y pairs in page units
    FigureRgb colour;
    float width = 1;
    int clip = -1;
};

struct FigureDots {
    std::vector<float> xy;
    FigureRgb colour;
    float radius = 1;
    int clip = -1;
};

enum FigureAnchor { ANCHOR_START, ANCHOR_MIDDLE, ANCHOR_END };

// A line of text with its baseline's anchor point at (x, y); vertical text
// runs upwards, turned a quarter left about that point.
struct FigureText {
    double x = 0, y = 0;
    std::string text;
    double size = 9;
    FigureAnchor anchor = ANCHOR_START;
    bool vertical = false;
    FigureRgb colour;
};

// Drawn in this order on white: lines, dots, texts.
struct FigureScene {
    double width = 0, height = 0;
    std::vector<FigureClip> clips;
    std::vector<FigurePolyline> lines;
    std::vector<FigureDots> dots;
    std::vector<FigureText> texts;
};

// 1 when the file was written whole; 0 without a message (the caller says).
int write_figure_svg(const char *path, const FigureScene &scene);
int write_figure_pdf(const char *path, const FigureScene &scene);
// The same files written as plain text, without cairo: the browser build's
// writers (kalivo_plain_images). The PDF uses the standard Helvetica font.
int write_plain_figure_svg(const char *path, const FigureScene &scene);
int write_plain_figure_pdf(const char *path, const FigureScene &scene);
