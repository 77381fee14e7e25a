#pragma once
// A recorded frame as the writers read it: the screen's colour numbers, one
// 640-pixel row after another, and a row widened for a scaled picture.
// Needs only the screen's size (platform/graphics_screen.hpp).

#include <cstddef>
#include <cstdint>

#include "platform/graphics_screen.hpp"

namespace flyby::recorder {

inline constexpr std::size_t frameBytes = static_cast<std::size_t>(screenWidth) * screenHeight;

inline const std::uint8_t* rowAt(const std::uint8_t* pixels, int y)
{
    return pixels + static_cast<std::size_t>(y) * screenWidth;
}
inline std::uint8_t* rowAt(std::uint8_t* pixels, int y) { return pixels + static_cast<std::size_t>(y) * screenWidth; }

// `width` source pixels, each repeated `scale` times into `target`.
inline void widenRow(const std::uint8_t* source, int width, int scale, std::uint8_t* target)
{
    for (int x = 0; x < width; ++x)
        for (int k = 0; k < scale; ++k)
            *target++ = source[x];
}

}  // namespace flyby::recorder
