// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "displays/web/web_display.hpp"

#include <cstdio>
#include <cstring>

#include "platform/text_picture.hpp"

namespace flyby::web {

namespace {

constexpr int textColour = 7;  // white, as in the window

std::uint32_t rgbaPixel(const Rgb8& c)
{
    // Copied byte by byte rather than shifted together, so memory holds R, G, B, A on any byte
    // order; 255 makes the pixel opaque.
    const std::uint8_t bytes[4] = {c.red, c.green, c.blue, 255};
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, bytes, sizeof pixel);
    return pixel;
}

}  // namespace

WebDisplay::WebDisplay()
{
    for (std::size_t i = 0; i < palette_.size(); ++i)
        palette_[i] = rgbaPixel(rgbPalette[i]);
    picture_.fill(palette_[0]);
}

void WebDisplay::updatePicture(const GraphicsScreen& screen)
{
    const bool textNow = textVisible(screen.text());
    // The box lit last time is converted too, so pixels that have since gone dark are overwritten.
    PixelBox box = previousLit_;
    box.include(screen.litBox());
    // textShown_ still tells of the previous call here: the first update after text disappears
    // also converts the whole screen, which wipes the old glyphs.
    if (textNow || textShown_)
        box = wholeScreen;  // glyphs come and go anywhere
    previousLit_ = screen.litBox();
    textShown_ = textNow;
    box = clippedToScreen(box);
    if (box.empty())
        return;

    const std::span<const std::uint8_t> indexed = screen.pixels();
    for (int y = box.top; y <= box.bottom; ++y) {
        const auto row = static_cast<std::size_t>(y * screenWidth);
        // The mask keeps the index within the 16 palette entries: 17 would give 1.
        for (int x = box.left; x <= box.right; ++x)
            picture_[row + static_cast<std::size_t>(x)] = palette_[indexed[row + static_cast<std::size_t>(x)] & 15u];
    }
    // Drawn after the graphics, which would otherwise overwrite the glyphs.
    if (textNow)
        drawText(screen.text(), font_, palette_[textColour], picture_);
    // Boxes add up over several updates until takeChangedBox() empties them, so a page that draws
    // less often misses nothing.
    changed_.include(box);
}

void WebDisplay::presentFrame(const GraphicsScreen& screen, const FrameInfo& frame)
{
    updatePicture(screen);
    framesShown_ = frame.frameNumber;
}

bool WebDisplay::pollKeyStroke(KeyStroke& stroke)
{
    return strokes_.pop(stroke);
}

void WebDisplay::writeConsole(const GraphicsScreen& screen, std::string_view text)
{
    // The console's output also goes to the browser's console.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    // The picture changes without a new frame, so framesShown_ stays as it was.
    updatePicture(screen);
}

void WebDisplay::pushKeyStroke(const KeyStroke& stroke)
{
    strokes_.push(stroke);
}

PixelBox WebDisplay::takeChangedBox()
{
    const PixelBox box = changed_;
    changed_ = PixelBox{};
    return box;
}

}  // namespace flyby::web
