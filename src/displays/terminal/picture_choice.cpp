// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The choice of picture mode and the change from one to another.

#include "displays/terminal/picture_choice.hpp"

#include "displays/terminal/kitty_picture.hpp"
#include "displays/terminal/sixel_picture.hpp"

namespace flyby::terminal {

// Braille is held from the start, while sixel and kitty painters are built when first wanted and
// then kept. A resize picks the mode again, gathers the bytes that leave the old one and passes
// the size to the chosen painter, which paint then uses. Those bytes must be written before the
// next paint's, since their screen clear would wipe the new picture.
PictureChoice::PictureChoice(const std::array<std::string, 16>& colourSequences, TerminalGraphics setting,
                             bool multiplexer, bool pixelsAllowed)
    : setting_(setting), multiplexer_(multiplexer), pixelsAllowed_(pixelsAllowed), braille_(colourSequences),
      painter_(&braille_)
{
}

PictureChoice::~PictureChoice() = default;

Painter& PictureChoice::painterFor(PictureMode mode)
{
    switch (mode) {
    case PictureMode::braille: break;
    case PictureMode::sixel:
        if (!sixel_)
            sixel_ = std::make_unique<SixelPainter>();
        return *sixel_;
    case PictureMode::kitty:
        if (!kitty_)
            kitty_ = std::make_unique<KittyPainter>();
        return *kitty_;
    }
    return braille_;
}

std::string_view PictureChoice::resize(const TerminalSize& size)
{
    const TerminalGraphics setting =
        setting_ == TerminalGraphics::automatic && !pixelsAllowed_ ? TerminalGraphics::braille : setting_;
    const PictureMode next = choosePicture(setting, answers_, multiplexer_, size);
    leaving_.clear();
    // From kitty to sixel both sequences go out, the image's deletion first and then the clear.
    if (mode_ == PictureMode::kitty && next != PictureMode::kitty)
        leaving_ += kittyDeleteImage;
    if (next != mode_)
        leaving_ += "\x1b[0m\x1b[2J";
    mode_ = next;
    painter_ = &painterFor(next);
    // Needed even when the mode stays, as the painter's layout depends on the size.
    painter_->resize(size);
    return leaving_;
}

}  // namespace flyby::terminal
