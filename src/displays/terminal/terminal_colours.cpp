// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The colour depth from terminfo and COLORTERM, and the sequences for
// each depth, made once when the display opens.

#include "displays/terminal/terminal_colours.hpp"

#include <string_view>

namespace flyby::terminal {

// Settles how many colours the terminal gets and turns the sixteen palette entries into foreground
// sequences for that depth. COLORTERM is looked at before the terminfo count, and a set NO_COLOR
// can then reduce the result to none. paletteSequences runs each entry through foregroundSequence,
// which picks the nearest xterm index, an ANSI code or the exact RGB values.
ColourDepth colourDepthFor(int terminfoColours, const char* colorterm)
{
    if (colorterm != nullptr) {
        const std::string_view value = colorterm;
        if (value == "truecolor" || value == "24bit")
            return ColourDepth::truecolor;
    }
    if (terminfoColours >= 256)
        return ColourDepth::palette256;
    if (terminfoColours >= 16)
        return ColourDepth::sixteen;
    if (terminfoColours >= 8)
        return ColourDepth::eight;
    // Also where a negative terminfo count ends up.
    return ColourDepth::none;
}

// An empty NO_COLOR counts as not set and leaves the depth alone.
ColourDepth pictureDepthFor(ColourDepth depth, const char* noColor)
{
    return noColor != nullptr && *noColor != '\0' ? ColourDepth::none : depth;
}

bool sixteenColourModeFor(int settingColours, ColourDepth depth)
{
    // An explicit 8 or 16 wins over the detected depth; any other setting leaves it to the
    // terminal.
    if (settingColours == 16 || settingColours == 8)
        return settingColours == 16;
    return depth >= ColourDepth::sixteen;
}

int nearestXterm256(Rgb8 colour)
{
    static constexpr std::array<int, 6> cubeLevels{0, 95, 135, 175, 215, 255};
    const int r = colour.red;
    const int g = colour.green;
    const int b = colour.blue;
    auto distance = [&](int cr, int cg, int cb) {
        return (cr - r) * (cr - r) + (cg - g) * (cg - g) + (cb - b) * (cb - b);
    };
    // The search starts from the cube's black, index 16. Only a strictly smaller squared distance
    // replaces the best, so on a tie the cube entry found first beats a grey.
    int best = 16;
    int bestDistance = distance(0, 0, 0);
    for (int i = 0; i < 216; ++i) {
        // The index is read as three base-6 digits, red first: 170,0,0 is nearest to 175,0,0,
        // digits 3,0,0, giving 16 + 108 = 124.
        const int d = distance(cubeLevels[static_cast<std::size_t>(i / 36)],
                               cubeLevels[static_cast<std::size_t>(i / 6 % 6)], cubeLevels[static_cast<std::size_t>(i % 6)]);
        if (d < bestDistance) {
            best = 16 + i;
            bestDistance = d;
        }
    }
    // The grey ramp has finer steps than the cube: 119,119,119 lands on level 118 at i = 11, so
    // index 243.
    for (int i = 0; i < 24; ++i) {
        const int level = 8 + 10 * i;
        const int d = distance(level, level, level);
        if (d < bestDistance) {
            best = 232 + i;
            bestDistance = d;
        }
    }
    return best;
}

int ansiForeground(Rgb8 colour, bool bright)
{
    // The palette's levels: 255 full, 170 normal, 119 the dark grey.
    constexpr int full = 255, normal = 170;
    // Greys: the palette has three besides black.
    if (colour.red == colour.green && colour.green == colour.blue && colour.red != 0) {
        if (colour.red >= full)
            return bright ? 97 : 37;
        if (colour.red >= normal)
            return 37;
        // Without bright codes the dark grey becomes normal white, as code 30 would make it black.
        return bright ? 90 : 37;
    }
    // The bits follow the ANSI order of red 1, green 2, blue 4. So 170,0,170 gives 35, and
    // 255,0,255 gives 95 when bright is allowed; black has no bits and gives 30.
    const int hue = (colour.red != 0 ? 1 : 0) | (colour.green != 0 ? 2 : 0) | (colour.blue != 0 ? 4 : 0);
    const bool isFull = colour.red >= full || colour.green >= full || colour.blue >= full;
    return (bright && isFull ? 90 : 30) + hue;
}

std::string foregroundSequence(Rgb8 colour, ColourDepth depth)
{
    switch (depth) {
    // An empty string, so no colour sequence is sent at this depth.
    case ColourDepth::none: return {};
    case ColourDepth::eight: return "\x1b[" + std::to_string(ansiForeground(colour, false)) + "m";
    case ColourDepth::sixteen: return "\x1b[" + std::to_string(ansiForeground(colour, true)) + "m";
    case ColourDepth::palette256: return "\x1b[38;5;" + std::to_string(nearestXterm256(colour)) + "m";
    case ColourDepth::truecolor:
        return "\x1b[38;2;" + std::to_string(colour.red) + ";" + std::to_string(colour.green) + ";" +
               std::to_string(colour.blue) + "m";
    }
    return {};
}

std::array<std::string, 16> paletteSequences(ColourDepth depth)
{
    std::array<std::string, 16> sequences;
    // Entry i belongs to palette colour i, so a pixel's colour number can index the result
    // directly.
    for (std::size_t i = 0; i < sequences.size(); ++i)
        sequences[i] = foregroundSequence(rgbPalette[i], depth);
    return sequences;
}

}  // namespace flyby::terminal
