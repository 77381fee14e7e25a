// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Whole-number scales first, 16:10 kept always; sizes in 64 bits so that
// no drawable's size can overflow.

#include "displays/window/window_layout.hpp"

#include <algorithm>
#include <cstdint>

#include "platform/graphics_screen.hpp"

namespace flyby::window {

Rect pictureRect(int drawableWidth, int drawableHeight)
{
    if (drawableWidth <= 0 || drawableHeight <= 0)
        return {};
    int width = 0;
    int height = 0;
    const int scale = std::min(drawableWidth / screenWidth, drawableHeight / screenHeight);
    if (scale >= 1) {
        width = screenWidth * scale;
        height = screenHeight * scale;
    } else if (std::int64_t{drawableWidth} * screenHeight <= std::int64_t{drawableHeight} * screenWidth) {
        // Narrower than 16:10: the width decides.
        width = drawableWidth;
        height = static_cast<int>(std::int64_t{drawableWidth} * screenHeight / screenWidth);
    } else {
        height = drawableHeight;
        width = static_cast<int>(std::int64_t{drawableHeight} * screenWidth / screenHeight);
    }
    return {(drawableWidth - width) / 2, (drawableHeight - height) / 2, width, height};
}

int startingScale(int desktopWidth, int desktopHeight)
{
    // 90% of the desktop, in whole pixels: w * 9 / 10.
    const auto fits = [](int desktop, int picture) {
        return static_cast<int>(std::int64_t{std::max(desktop, 0)} * 9 / 10 / picture);
    };
    return std::max(1, std::min(fits(desktopWidth, screenWidth), fits(desktopHeight, screenHeight)));
}

}  // namespace flyby::window
