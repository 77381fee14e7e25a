#pragma once
// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The way the window's pixels reach the screen. The window display paints
// 32-bit xRGB pixels (0x00RRGGBB in a native-endian word) a rectangle at a
// time, each into the place a way gives it, then hands back the
// rectangles; the way sends just those. Each way is a file of its own:
//   window_way_x11.cpp        X11 shared memory (a memfd, MIT-SHM), or
//                             PutImage requests where none is shared
//   window_way_wayland.cpp    Wayland shared memory (wl_shm)
//   window_way_framebuffer.cpp SDL's window framebuffer, where neither serves
// A way owns its buffers and knows when the server still reads one; it
// never hands out memory the server may still read.

#include <SDL.h>

#include <memory>
#include <span>

#include "displays/window/window_layout.hpp"
#include "displays/window/window_scaling.hpp"

namespace flyby::window {

// The most rectangles a frame paints and sends.
inline constexpr int mostAreas = 256;

class PixelWay {
public:
    virtual ~PixelWay() = default;

    // Begins a frame: the size of the window's drawable in its real
    // pixels, and `lost` when the whole window is to be painted (nothing
    // shown yet, a new size, contents the way cannot vouch for). False
    // when there is nothing to paint into now (a window of no size, every
    // buffer still read).
    virtual bool acquire(int& width, int& height, bool& lost) = 0;

    // Where rectangle `area` of the window is painted in this frame: a
    // target that holds it. What else the target holds is the frame shown
    // last (a way that keeps a buffer of the whole window) or nothing to
    // rely on (one that packs the rectangles): the whole rectangle is
    // painted. A frame asks for at most mostAreas rectangles, holding
    // together no more pixels than the window, in the order presented.
    virtual PixelTarget area(const Rect& area) = 0;

    // Shows the rectangles asked for since acquire, as painted; an empty
    // list shows nothing and sends nothing.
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
