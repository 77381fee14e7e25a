// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Whole scales paint each row of a box as blocks of pixels, by code that
// knows its scale when compiled (scales 1 to 8: full screen at 3840x2160
// is 5, at 5120x2880 is 7), each colour looked up as it is painted. Up to
// scale 4 all of a block's rows are written together, so that the copies
// unroll; larger blocks widen their first row and copy it. Other scales,
// and rows the target's edges cut, widen a row of colours once and repeat
// it. The shrinking rule looks at each block until it finds a lit pixel.

#include "displays/window/window_scaling.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace flyby::window {

namespace {

// The first source coordinate of target pixel `t` when `size` target
// pixels stand for `source` (size <= source): floor(t * source / size).
int blockStart(int t, int size, int source) { return static_cast<int>(std::int64_t{t} * source / size); }

// The target pixel whose block holds source coordinate `s`.
int blockOf(int s, int size, int source)
{
    int t = static_cast<int>(std::int64_t{s} * size / source);
    while (t + 1 < size && blockStart(t + 1, size, source) <= s)
        ++t;
    while (t > 0 && blockStart(t, size, source) > s)
        --t;
    return t;
}

struct Span {
    int first = 0, last = -1;  // target pixels, inclusive, relative to the place
};

// The target pixels (relative to the place) that source pixels
// [first, last] of `source` land on when the place is `size` wide.
Span spanOf(int first, int last, int size, int source)
{
    if (size >= source) {
        const int scale = size / source;
        return {first * scale, (last + 1) * scale - 1};
    }
    return {blockOf(first, size, source), blockOf(last, size, source)};
}

Rect clipped(const Span& x, const Span& y, const Rect& place, const Rect& bounds)
{
    const int left = std::max(place.x + x.first, std::max(place.x, bounds.x));
    const int right = std::min(place.x + x.last, std::min(place.x + place.width, bounds.x + bounds.width) - 1);
    const int top = std::max(place.y + y.first, std::max(place.y, bounds.y));
    const int bottom = std::min(place.y + y.last, std::min(place.y + place.height, bounds.y + bounds.height) - 1);
    if (right < left || bottom < top)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// The target's pixel at window pixel (x, y), which it holds.
std::uint32_t* at(const PixelTarget& target, int x, int y)
{
    return target.pixels + static_cast<std::ptrdiff_t>(y - target.top) * target.pitchPixels + (x - target.left);
}

// A block's row as one statement a pixel, so that the compiler merges the
// stores (a loop over `scale`, even a known one, stays a loop).
template <std::size_t... k>
void putBlockRow(std::uint32_t* target, std::uint32_t colour, std::index_sequence<k...>)
{
    ((target[k] = colour), ...);
}

template <int scale>
void widenBy(const std::uint32_t* source, int count, std::uint32_t* target)
{
    for (int i = 0; i < count; ++i, target += scale)
        putBlockRow(target, source[i], std::make_index_sequence<scale>{});
}

// One target row from its source row: each source pixel `scale` times,
// columns `first` to `last` (relative to the place) from target[0]. The
// first and last source pixels may be cut by the target's edges.
void widenCutRow(const std::uint32_t* source, std::uint32_t* target, int first, int last, int scale)
{
    int sourceX = first / scale;
    const int firstRunEnd = std::min((sourceX + 1) * scale - 1, last);
    std::fill(target, target + (firstRunEnd - first + 1), source[sourceX]);
    int x = firstRunEnd + 1;
    for (++sourceX; x + scale - 1 <= last; x += scale, ++sourceX)
        std::fill_n(target + (x - first), scale, source[sourceX]);
    if (x <= last)
        std::fill(target + (x - first), target + (last - first + 1), source[sourceX]);
}

// `count` source pixels, colour numbers looked up in `palette` as they
// are painted, as blocks of `scale` by `scale`: what a run of a row costs
// in the common case, a row the target shows whole. Up to scale 4 the
// block rows are written together; larger blocks widen their first row
// and copy it to the others.
template <int scale>
void paintBlocks(const std::uint8_t* numbers, const ArgbPalette& palette, int count, std::uint32_t* target,
                 std::ptrdiff_t pitchPixels)
{
    if constexpr (scale > 4) {
        for (int i = 0; i < count; ++i)
            putBlockRow(target + static_cast<std::ptrdiff_t>(i) * scale, palette[numbers[i] & 15u],
                        std::make_index_sequence<scale>{});
        for (int row = 1; row < scale; ++row)
            std::memcpy(target + row * pitchPixels, target,
                        sizeof(std::uint32_t) * static_cast<std::size_t>(count * scale));
    } else if constexpr (scale % 2 == 0) {
        // Two target pixels a store: both halves of the word are the same
        // pixel, whatever the byte order.
        for (int i = 0; i < count; ++i, target += scale) {
            const std::uint32_t colour = palette[numbers[i] & 15u];
            const std::uint64_t pair = std::uint64_t{colour} << 32 | colour;
            for (int row = 0; row < scale; ++row)
                for (int k = 0; k < scale; k += 2)
                    std::memcpy(target + row * pitchPixels + k, &pair, sizeof pair);
        }
    } else {
        for (int i = 0; i < count; ++i, target += scale) {
            const std::uint32_t colour = palette[numbers[i] & 15u];
            for (int row = 0; row < scale; ++row)
                for (int k = 0; k < scale; ++k)
                    target[row * pitchPixels + k] = colour;
        }
    }
}

// Source pixels `first` to `last` of a row of colour numbers as whole
// blocks from `target`, the target pixel of the first one's top left;
// false at a scale without code of its own.
bool paintWholeBlocks(const std::uint8_t* numbers, const ArgbPalette& palette, int first, int last, int scale,
                      std::uint32_t* target, std::ptrdiff_t pitchPixels)
{
    const int count = last - first + 1;
    numbers += first;
    switch (scale) {
    case 2: paintBlocks<2>(numbers, palette, count, target, pitchPixels); return true;
    case 3: paintBlocks<3>(numbers, palette, count, target, pitchPixels); return true;
    case 4: paintBlocks<4>(numbers, palette, count, target, pitchPixels); return true;
    case 5: paintBlocks<5>(numbers, palette, count, target, pitchPixels); return true;
    case 6: paintBlocks<6>(numbers, palette, count, target, pitchPixels); return true;
    case 7: paintBlocks<7>(numbers, palette, count, target, pitchPixels); return true;
    case 8: paintBlocks<8>(numbers, palette, count, target, pitchPixels); return true;
    default: return false;
    }
}

// One row of the box on its target rows (`area`): the first widened, the
// rest copies of it.
void paintRow(const std::uint32_t* source, const Rect& area, const Rect& place, const PixelTarget& target, int scale)
{
    std::uint32_t* first = at(target, area.x, area.y);
    const int firstColumn = area.x - place.x;
    const int lastColumn = firstColumn + area.width - 1;
    if (firstColumn % scale == 0 && (lastColumn + 1) % scale == 0)
        widenSpan(source + firstColumn / scale, area.width / scale, scale, first);
    else
        widenCutRow(source, first, firstColumn, lastColumn, scale);
    for (int y = 1; y < area.height; ++y)
        std::memcpy(first + static_cast<std::ptrdiff_t>(y) * target.pitchPixels, first,
                    sizeof(std::uint32_t) * static_cast<std::size_t>(area.width));
}

// Scale 1: each row's colours written straight into the target.
void paintUnscaled(std::span<const std::uint8_t> picture, const ArgbPalette& palette, const Rect& area,
                   const Rect& place, const PixelTarget& target)
{
    for (int y = area.y; y < area.y + area.height; ++y) {
        const std::uint8_t* source =
            picture.data() + static_cast<std::ptrdiff_t>(y - place.y) * screenWidth + (area.x - place.x);
        std::uint32_t* row = at(target, area.x, y);
        for (int x = 0; x < area.width; ++x)
            row[x] = palette[source[x] & 15u];
    }
}

// `area`, the target pixels the box covers, a source row at a time,
// painted as blocks of `scale` by `scale`; a row the target's edges cut,
// or a scale without code of its own, has its colours looked up first.
void paintScaled(std::span<const std::uint8_t> picture, const ArgbPalette& palette, const Rect& area,
                 const Rect& place, const PixelTarget& target, int scale)
{
    if (scale == 1) {
        paintUnscaled(picture, palette, area, place, target);
        return;
    }
    // The source columns the area covers, in colours, at their own columns.
    std::array<std::uint32_t, screenWidth> colours;
    const int firstX = (area.x - place.x) / scale;
    const int lastX = (area.x + area.width - 1 - place.x) / scale;
    const int firstY = (area.y - place.y) / scale;
    const int lastY = (area.y + area.height - 1 - place.y) / scale;
    const bool wholeColumns = (area.x - place.x) % scale == 0 && (area.x + area.width - place.x) % scale == 0;
    for (int sourceY = firstY; sourceY <= lastY; ++sourceY) {
        const int top = std::max(place.y + sourceY * scale, area.y);
        const int bottom = std::min(place.y + (sourceY + 1) * scale, area.y + area.height) - 1;
        const std::uint8_t* numbers = picture.data() + static_cast<std::ptrdiff_t>(sourceY) * screenWidth;
        if (wholeColumns && bottom - top + 1 == scale &&
            paintWholeBlocks(numbers, palette, firstX, lastX, scale, at(target, area.x, top), target.pitchPixels))
            continue;
        for (int x = firstX; x <= lastX; ++x)
            colours[static_cast<std::size_t>(x)] = palette[numbers[x] & 15u];
        paintRow(colours.data(), {area.x, top, area.width, bottom - top + 1}, place, target, scale);
    }
}

void paintShrunk(std::span<const std::uint8_t> picture, const ArgbPalette& palette, const Rect& area,
                 const Rect& place, const PixelTarget& target)
{
    const std::uint32_t black = palette[0];
    for (int y = area.y; y < area.y + area.height; ++y) {
        std::uint32_t* row = at(target, area.x, y);
        const int top = blockStart(y - place.y, place.height, screenHeight);
        const int bottom = blockStart(y - place.y + 1, place.height, screenHeight);
        for (int x = area.x; x < area.x + area.width; ++x) {
            const int left = blockStart(x - place.x, place.width, screenWidth);
            const int right = blockStart(x - place.x + 1, place.width, screenWidth);
            std::uint32_t colour = black;
            for (int sy = top; sy < bottom && colour == black; ++sy)
                for (int sx = left; sx < right; ++sx) {
                    const std::uint32_t pixel = palette[picture[static_cast<std::size_t>(sy * screenWidth + sx)] & 15u];
                    if (pixel != black) {
                        colour = pixel;  // the block's first lit pixel, row by row
                        break;
                    }
                }
            row[x - area.x] = colour;
        }
    }
}

}  // namespace

Rect targetRectOf(const PixelBox& box, const Rect& place, const Rect& bounds)
{
    const PixelBox cut = clippedToScreen(box);
    if (cut.empty() || place.width <= 0 || place.height <= 0)
        return {};
    return clipped(spanOf(cut.left, cut.right, place.width, screenWidth),
                   spanOf(cut.top, cut.bottom, place.height, screenHeight), place, bounds);
}

void widenSpan(const std::uint32_t* source, int count, int scale, std::uint32_t* target)
{
    switch (scale) {
    case 1: std::memcpy(target, source, sizeof(std::uint32_t) * static_cast<std::size_t>(count)); return;
    case 2: widenBy<2>(source, count, target); return;
    case 3: widenBy<3>(source, count, target); return;
    case 4: widenBy<4>(source, count, target); return;
    case 5: widenBy<5>(source, count, target); return;
    case 6: widenBy<6>(source, count, target); return;
    case 7: widenBy<7>(source, count, target); return;
    case 8: widenBy<8>(source, count, target); return;
    default:
        for (int i = 0; i < count; ++i)
            std::fill_n(target + static_cast<std::ptrdiff_t>(i) * scale, scale, source[i]);
    }
}

void paintRect(std::span<const std::uint8_t> picture, const ArgbPalette& palette, const Rect& area,
               const Rect& place, const PixelTarget& target)
{
    const Rect bounds = target.bounds();
    const int left = std::max({area.x, place.x, bounds.x});
    const int top = std::max({area.y, place.y, bounds.y});
    const int right = std::min({area.x + area.width, place.x + place.width, bounds.x + bounds.width});
    const int bottom = std::min({area.y + area.height, place.y + place.height, bounds.y + bounds.height});
    if (right <= left || bottom <= top)
        return;
    const Rect cut{left, top, right - left, bottom - top};
    if (place.width >= screenWidth)
        paintScaled(picture, palette, cut, place, target, place.width / screenWidth);
    else
        paintShrunk(picture, palette, cut, place, target);
}

void fillTarget(const PixelTarget& target, std::uint32_t colour)
{
    for (int y = 0; y < target.height; ++y)
        std::fill_n(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitchPixels, target.width, colour);
}

}  // namespace flyby::window
