// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// How the terminal shows the palette's colours: what it can do, and the
// escape sequence that selects each colour as the foreground. Below 24-bit
// colour a colour is the nearest the terminal has (the first 16 follow the
// user's theme). Pure functions of the 8-bit palette.

#include <array>
#include <string>

#include "platform/graphics_screen.hpp"

namespace flyby::terminal {

enum class ColourDepth { none, eight, sixteen, palette256, truecolor };

// From terminfo's "colors" (negative when absent) and COLORTERM (may be null).
ColourDepth colourDepthFor(int terminfoColours, const char* colorterm);

// The depth the picture is drawn in: none, the terminal's default colour,
// when NO_COLOR (may be null) is set to anything; else the terminal's.
ColourDepth pictureDepthFor(ColourDepth depth, const char* noColor);

// FLYBY_COLOURS (16 or 8) decides; without it, what the terminal can show.
bool sixteenColourModeFor(int settingColours, ColourDepth depth);

// The xterm 256-colour entry (16..255, the colour cube and the grey ramp,
// which unlike the first 16 do not depend on the user's theme) nearest to
// the colour.
int nearestXterm256(Rgb8 colour);

// The SGR foreground code (30..37, 90..97) of the ANSI colour that stands
// for the colour; `bright` allows the 90s.
int ansiForeground(Rgb8 colour, bool bright);

// The sequence selecting the colour; empty for ColourDepth::none.
std::string foregroundSequence(Rgb8 colour, ColourDepth depth);

// One sequence for each colour number of the default palette.
std::array<std::string, 16> paletteSequences(ColourDepth depth);

}  // namespace flyby::terminal
