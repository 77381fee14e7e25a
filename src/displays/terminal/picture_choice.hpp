// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The terminal's picture in whichever mode suits the terminal now: the
// mode chosen from the setting, the probe's answers and the room there is,
// chosen again whenever the size changes, and the bytes that leave one
// mode for another. The painters are made when first chosen. No I/O.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "system/settings.hpp"
#include "displays/terminal/braille_picture.hpp"
#include "displays/terminal/terminal_answers.hpp"

namespace flyby::terminal {

class PictureChoice {
public:
    // `colourSequences` for braille; `pixelsAllowed` false keeps to braille
    // unless a pixel picture is forced (NO_COLOR: a pixel picture has no
    // default colour).
    PictureChoice(const std::array<std::string, 16>& colourSequences, TerminalGraphics setting, bool multiplexer,
                  bool pixelsAllowed);
    ~PictureChoice();

    void setAnswers(const TerminalAnswers& answers) { answers_ = answers; }

    // A terminal of this size (cell size known or not): the mode chosen
    // again. Gives the bytes that clear away the last mode's picture; the
    // next paint must be a full one.
    std::string_view resize(const TerminalSize& size);

    std::string_view paint(std::span<const std::uint8_t> pixels, const PixelBox& lit, bool everything)
    {
        return painter_->paint(pixels, lit, everything);
    }

    PictureMode mode() const { return mode_; }

private:
    Painter& painterFor(PictureMode mode);

    TerminalGraphics setting_;
    bool multiplexer_;
    bool pixelsAllowed_;
    TerminalAnswers answers_{};
    BraillePainter braille_;
    std::unique_ptr<Painter> sixel_, kitty_;
    Painter* painter_;
    PictureMode mode_ = PictureMode::braille;
    std::string leaving_;
};

}  // namespace flyby::terminal
