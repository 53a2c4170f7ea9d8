// Reading back the kernel's framebuffer from tests.
#include "tests/support/framebuffer_checks.h"

#include <algorithm>
#include <cmath>

#include "shell/records/setup_state.h"

Box pixels_of(float x1, float y1, float x2, float y2)
{
    Box b = {int(std::floor(double(x1) * GK_WIDTH)), int(std::floor(double(y1) * GK_HEIGHT)),
             std::min(int(std::ceil(double(x2) * GK_WIDTH)) - 1, GK_WIDTH - 1),
             std::min(int(std::ceil(double(y2) * GK_HEIGHT)) - 1, GK_HEIGHT - 1)};
    // A last column or row only partly covered belongs to the frame.
    if (x2 < 1.0f && b.right == GK_WIDTH - 1 && b.left < b.right)
        --b.right;
    if (y2 < 1.0f && b.bottom == GK_HEIGHT - 1 && b.top < b.bottom)
        --b.bottom;
    return b;
}

int count_colour(const Box &b, int colour)
{
    int n = 0;
    for (int y = b.top; y <= b.bottom; ++y)
        for (int x = b.left; x <= b.right; ++x)
            n += gk_framebuffer[y][x] == colour;
    return n;
}

int count_lit(const Box &b)
{
    int n = 0;
    for (int y = b.top; y <= b.bottom; ++y)
        for (int x = b.left; x <= b.right; ++x)
            n += gk_framebuffer[y][x] != 0;
    return n;
}

std::vector<uint8_t> screen_pixels()
{
    return std::vector<uint8_t>(&gk_framebuffer[0][0],
                                &gk_framebuffer[0][0] + GK_WIDTH * GK_HEIGHT);
}

bool near_pixel(int x, int y, int colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && px < GK_WIDTH && py >= 0 && py < GK_HEIGHT &&
                gk_framebuffer[py][px] == colour)
                return true;
        }
    return false;
}

int pixel_x(const Box &b, double x)
{
    double lo = float(setup.x_min), hi = float(setup.x_max);
    return int(
        std::floor(b.left + (double(float(x)) - lo) * ((b.right - b.left) / (hi - lo)) + 0.5));
}

int pixel_y(const Box &b, double y)
{
    double lo = float(setup.y_min), hi = float(setup.y_max);
    return int(
        std::floor(b.bottom - (double(float(y)) - lo) * ((b.bottom - b.top) / (hi - lo)) + 0.5));
}
