// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "platform/graphics_screen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace flyby {

PixelBox clippedToScreen(const PixelBox& box)
{
    if (box.empty())
        return {};
    PixelBox cut{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, screenWidth - 1),
                 std::min(box.bottom, screenHeight - 1)};
    return cut.empty() ? PixelBox{} : cut;
}

GraphicsScreen::GraphicsScreen(bool sixteenColourMode, int textRows)
    : sixteenColourMode_(sixteenColourMode), text_(textRows)
{
}

void GraphicsScreen::fillBlack()
{
    if (litBox_.empty())
        return;
    // Only what was drawn since the last clear can be lit.
    for (int y = litBox_.top; y <= litBox_.bottom; ++y) {
        LitColumns& lit = litRows_[static_cast<std::size_t>(y)];
        if (lit.empty())
            continue;
        std::memset(&pixels_[static_cast<std::size_t>(y * screenWidth + lit.left)], 0,
                    static_cast<std::size_t>(lit.right - lit.left + 1));
        lit = {};
    }
    litBox_ = {};
}

void GraphicsScreen::clearScreen()
{
    pixels_.fill(0);
    litBox_ = {};
    litRows_.fill({});
    text_.clearAll();
    text_.homeCursor();
    text_.showCursor(false);
}

void GraphicsScreen::clearGraphics()
{
    fillBlack();
    text_.clearRow(text_.functionKeyRow());
    text_.homeCursor();
    text_.showCursor(false);
}

namespace {

enum : unsigned { leftEdge = 1, rightEdge = 2, topEdge = 4, bottomEdge = 8 };

unsigned outcode(int x, int y)
{
    unsigned code = 0;
    if (x < 0)
        code |= leftEdge;
    if (x > screenWidth - 1)
        code |= rightEdge;
    if (y < 0)
        code |= topEdge;
    if (y > screenHeight - 1)
        code |= bottomEdge;
    return code;
}

// A coordinate to its pixel: nearest, ties to even. Outside the 16-bit range
// the program never goes; such values are pinned there.
int toPixel(float v)
{
    const float n = std::nearbyint(v);
    if (!(n >= -32768.0f))
        return -32768;
    if (!(n <= 32767.0f))
        return 32767;
    return static_cast<int>(n);
}

// numerator / denominator to the nearest integer, an exact half away from zero.
long long divideRoundingHalfAway(long long numerator, long long denominator)
{
    const bool negative = (numerator < 0) != (denominator < 0);
    const long long n = std::llabs(numerator);
    const long long d = std::llabs(denominator);
    const long long q = (2 * n + d) / (2 * d);
    return negative ? -q : q;
}

// Moves (px, py) onto the edge named by the lowest bit of its code, along
// the line to (qx, qy).
void moveOntoEdge(unsigned code, int& px, int& py, int qx, int qy)
{
    if (code & (leftEdge | rightEdge)) {
        const int e = (code & leftEdge) ? 0 : screenWidth - 1;
        py += static_cast<int>(divideRoundingHalfAway(static_cast<long long>(qy - py) * (e - px), qx - px));
        px = e;
    } else {
        const int e = (code & topEdge) ? 0 : screenHeight - 1;
        px += static_cast<int>(divideRoundingHalfAway(static_cast<long long>(qx - px) * (e - py), qy - py));
        py = e;
    }
}

}  // namespace

void GraphicsScreen::drawLine(float x1, float y1, float x2, float y2, std::int16_t colour)
{
    int ax = toPixel(x1), ay = toPixel(y1), bx = toPixel(x2), by = toPixel(y2);
    const auto c = static_cast<std::uint8_t>(sixteenColourMode_ ? (colour & 15) : (colour & 7));

    for (;;) {
        const unsigned codeA = outcode(ax, ay);
        const unsigned codeB = outcode(bx, by);
        if ((codeA | codeB) == 0)
            break;
        if (codeA & codeB)
            return;
        if (codeA != 0)
            moveOntoEdge(codeA & (~codeA + 1), ax, ay, bx, by);
        else
            moveOntoEdge(codeB & (~codeB + 1), bx, by, ax, ay);
    }
    plotLine(ax, ay, bx, by, c);
}

void GraphicsScreen::plotLine(int x1, int y1, int x2, int y2, std::uint8_t colour)
{
    litBox_.include(std::min(x1, x2), std::min(y1, y2));
    litBox_.include(std::max(x1, x2), std::max(y1, y2));

    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepRow = y1 < y2 ? 1 : -1;
    const int stepY = stepRow * screenWidth;
    std::uint8_t* p = &pixels_[static_cast<std::size_t>(y1 * screenWidth + x1)];
    // Row `y` holds the columns from `a` to `b` (either way round) too.
    const auto note = [this](int y, int a, int b) {
        LitColumns& lit = litRows_[static_cast<std::size_t>(y)];
        lit.left = static_cast<std::int16_t>(std::min<int>(lit.left, std::min(a, b)));
        lit.right = static_cast<std::int16_t>(std::max<int>(lit.right, std::max(a, b)));
    };

    // Bresenham along the major axis, from the first endpoint to the second.
    int x = x1;
    int y = y1;
    if (dx >= dy) {
        // A row's pixels lie side by side: its columns are noted as the
        // line leaves it.
        int rowStart = x1;
        int error = 2 * dy - dx;
        for (int i = 0;; ++i) {
            *p = colour;
            if (i == dx)
                break;
            if (error > 0) {
                note(y, rowStart, x);
                p += stepY;
                y += stepRow;
                rowStart = x + stepX;
                error -= 2 * dx;
            }
            error += 2 * dy;
            p += stepX;
            x += stepX;
        }
        note(y, rowStart, x);
    } else {
        int error = 2 * dx - dy;
        for (int i = 0;; ++i) {
            *p = colour;
            note(y, x, x);
            if (i == dy)
                break;
            if (error > 0) {
                p += stepX;
                x += stepX;
                error -= 2 * dy;
            }
            error += 2 * dx;
            p += stepY;
            y += stepRow;
        }
    }
}

}  // namespace flyby
