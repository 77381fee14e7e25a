// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The browser display: the 640x400 screen as an RGBA picture that the page
// (web/page.js) puts on its canvas, and the key strokes the page hands over.
// The page owns the canvas, the events and the animation-frame loop; this
// side has no device of its own, never waits and never ends the run. Only
// the box that changed since the page last drew is converted and drawn.
// Needs nothing but the device-free platform.

#include <array>
#include <cstdint>

#include "platform/display.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/key_strokes.hpp"
#include "displays/web/embedded_font.hpp"

namespace flyby::web {

class WebDisplay final : public Display {
public:
    WebDisplay();

    void presentFrame(const GraphicsScreen& screen, const FrameInfo& frame) override;
    bool pollKeyStroke(KeyStroke& stroke) override;
    void writeConsole(const GraphicsScreen& screen, std::string_view text) override;
    // The page's loop lets the time pass: nothing here sleeps.
    void waitForEvents(std::chrono::nanoseconds, bool) override {}

    // A key stroke from the page. A full buffer drops what comes after, as a
    // full keyboard buffer did.
    void pushKeyStroke(const KeyStroke& stroke);
    bool keyWaiting() const { return !strokes_.empty(); }

    // The picture: 640x400 pixels of R, G, B, A bytes, row by row.
    const std::uint8_t* rgba() const { return reinterpret_cast<const std::uint8_t*>(picture_.data()); }
    // The box changed since the last call (empty when none), and from now
    // on none.
    PixelBox takeChangedBox();
    // The number of the last frame shown, 0 before the first.
    std::uint64_t framesShown() const { return framesShown_; }

private:
    void updatePicture(const GraphicsScreen& screen);

    std::array<std::uint32_t, 16> palette_{};  // RGBA in memory order
    std::array<std::uint32_t, screenWidth * screenHeight> picture_{};
    EmbeddedFont font_;
    PixelBox previousLit_{};
    PixelBox changed_ = wholeScreen;  // the page's canvas starts empty
    bool textShown_ = false;
    std::uint64_t framesShown_ = 0;
    KeyStrokes strokes_;
};

}  // namespace flyby::web
