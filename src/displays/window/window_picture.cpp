// The picture is converted a span at a time, so the cost of a frame follows
// what changed.

#include "displays/window/window_picture.hpp"

#include <algorithm>
#include <cstring>

#include "platform/word_compare.hpp"

namespace flyby::window {

ArgbPalette argbPalette()
{
    ArgbPalette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Rgb8& c = rgbPalette[i];
        palette[i] = 0xFF000000u | std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    }
    return palette;
}

void convertPixels(std::span<const std::uint8_t> indexed, const RowSpans& spans, const ArgbPalette& palette,
                   std::span<std::uint32_t> argb)
{
    if (spans.empty())
        return;
    for (int y = spans.box().top; y <= spans.box().bottom; ++y) {
        const ColumnSpan& span = spans.row(y);
        const auto start = static_cast<std::size_t>(y * screenWidth);
        for (int x = span.left; x <= span.right; ++x)
            argb[start + static_cast<std::size_t>(x)] = palette[indexed[start + static_cast<std::size_t>(x)] & 15u];
    }
}

void differingSpans(std::span<const std::uint8_t> now, std::span<std::uint8_t> shown, const PixelBox& box,
                    RowSpans& differing)
{
    const PixelBox cut = clippedToScreen(box);
    if (cut.empty())
        return;
    const auto width = static_cast<std::size_t>(cut.right - cut.left + 1);
    for (int y = cut.top; y <= cut.bottom; ++y) {
        const auto start = static_cast<std::size_t>(y * screenWidth + cut.left);
        const std::uint8_t* a = now.data() + start;
        std::uint8_t* b = shown.data() + start;
        const std::size_t left = firstDifference(a, OtherRow(b), width);
        if (left == width)
            continue;
        const std::size_t right = lastDifference(a, b, width);
        std::memcpy(b + left, a + left, right - left + 1);
        differing.include(y, cut.left + static_cast<int>(left), cut.left + static_cast<int>(right));
    }
}

}  // namespace flyby::window
