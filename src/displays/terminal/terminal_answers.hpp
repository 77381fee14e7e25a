// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The probe of the terminal's pictures: the queries sent at the start (the
// kitty graphics query, the cell and window sizes in pixels, and the
// primary device attributes last, which every terminal answers, so its
// answer says that all the others are in), what one answer says, and the
// picture chosen from the answers. No I/O.

#include <string>
#include <string_view>

#include "system/settings.hpp"
#include "displays/terminal/painter.hpp"

namespace flyby::terminal {

inline constexpr std::string_view probeQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty: is a 1x1 image taken?
    "\x1b[16t"                                     // the cell size in pixels
    "\x1b[14t"                                     // the text area's size in pixels
    "\x1b[c";                                      // primary device attributes

struct TerminalAnswers {
    bool deviceAttributes = false;  // answered: nothing else is to come
    bool sixel = false;             // attribute 4
    bool kitty = false;             // the graphics query answered OK
    int cellWidth = 0, cellHeight = 0;
    int windowWidth = 0, windowHeight = 0;
};

// One whole sequence from the terminal, ESC included (a control sequence
// to its final byte, an application program command to its ST): true when
// it is an answer to the probe, which is then taken into `answers`. The
// device attributes say that all the others are in.
bool takeAnswer(std::string_view sequence, TerminalAnswers& answers);

// No real screen is larger, in pixels and in cells a side.
inline constexpr int mostPixelsASide = 16384;
inline constexpr int mostCellsASide = 1000;

// The cell size: answered, else the window size in pixels over the cells
// (from the answer, else from the terminal's own size report, `pixels`).
// Bounded: more than mostCellsASide cells are cut to that many, and a size
// in pixels beyond mostPixelsASide, or a window too small to give a cell a
// pixel, marks the size noPixels.
TerminalSize sizeWithCells(TerminalSize cells, const TerminalAnswers& answers, int pixelsWide, int pixelsHigh);

enum class PictureMode { braille, sixel, kitty };

// The picture for the setting: forced, or (auto) the best answered for;
// inside tmux or screen, or without room for the surface at scale 1,
// braille.
PictureMode choosePicture(TerminalGraphics setting, const TerminalAnswers& answers, bool insideMultiplexer,
                          const TerminalSize& size);

// TMUX or STY set, or TERM naming screen or tmux.
bool insideMultiplexer(const char* tmux, const char* sty, const char* term);

}  // namespace flyby::terminal
