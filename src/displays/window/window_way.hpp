#pragma once
// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The way the window's pixels reach the screen. The window display paints
// 32-bit xRGB pixels (0x00RRGGBB in a native-endian word) into a buffer
// that a way hands out, then hands back the rectangles it painted; the way
// sends just those. Each way is a file of its own:
//   window_way_x11.cpp        X11 shared memory (a memfd, MIT-SHM), or
//                             PutImage requests where none is shared
//   window_way_wayland.cpp    Wayland shared memory (wl_shm)
//   window_way_framebuffer.cpp SDL's window framebuffer, where neither serves
// A way owns its buffers and knows when the server still reads one; it
// never hands out a buffer the server may still read.

#include <SDL.h>

#include <memory>
#include <span>

#include "displays/window/window_layout.hpp"
#include "displays/window/window_scaling.hpp"

namespace flyby::window {

class PixelWay {
public:
    virtual ~PixelWay() = default;

    // A buffer at the size of the window's drawable, in its real pixels,
    // that may be written now. It holds what was shown last, unless `lost`
    // is set: a new buffer, a resize, or contents the way cannot vouch for,
    // after which the whole buffer is to be painted. False when there is
    // nothing to paint into now (a window of no size).
    virtual bool acquire(PixelTarget& target, bool& lost) = 0;

    // Shows the rectangles of the buffer last acquired that were painted
    // since; an empty list shows nothing and sends nothing.
    virtual void present(std::span<const Rect> painted) = 0;

    // The way's own events (a buffer given back, the compositor's frame
    // callbacks) come on the connection the window's input comes on, so a
    // wait on that connection wakes for them too, several times a frame.
    virtual bool eventsShareInputConnection() const { return false; }

    // The display server or compositor the way talks to has gone: the
    // window display ends with 69 and "the display went away".
    virtual bool connectionLost() const { return false; }

    // What the way is, for messages and tests: "x11-shm", "wayland-shm",
    // "framebuffer".
    virtual const char* name() const = 0;
};

// Each gives null where its way cannot serve this window (another video
// driver, a visual it cannot draw), so the next is tried; they throw DisplayUnavailable only when the window cannot be shown
// at all.
std::unique_ptr<PixelWay> openX11Way(SDL_Window* window);
std::unique_ptr<PixelWay> openWaylandWay(SDL_Window* window);
std::unique_ptr<PixelWay> openFramebufferWay(SDL_Window* window);

// The first way that serves `window`, in that order.
std::unique_ptr<PixelWay> openPixelWay(SDL_Window* window);

}  // namespace flyby::window
