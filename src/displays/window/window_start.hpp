// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Starting SDL for the window display, one named step a resource: the video
// subsystem, the window (its own, or one it is given) and text input. The
// picture goes to the window's framebuffer: no renderer is made.
// Each resource has an owner that frees it, so a start that fails part way
// undoes just what it did, and the display's end is the same path (owners
// go in the reverse order of their making). Depends on SDL2; the steps
// throw DisplayUnavailable with SDL's reason.

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace flyby::window {

// Which of the backends the environment names SDL may take, and which
// first when both are named.
enum class Backends { x11Only, x11First, waylandFirst };

// SDL's video subsystem; SDL quits when its owner goes. One at a time.
class Video {
public:
    // Puts the program's signal handlers in place and starts SDL on the
    // backend the environment names, as `backends` allows (none named is
    // DisplayUnavailable), with Xlib's error handlers replaced; SDL holds
    // the screen saver off unless the program is one. Refuses the drivers
    // that show nothing anywhere, unless SDL_VIDEODRIVER names one on
    // purpose.
    static Video start(const char* program, Backends backends, bool isScreenSaver);

    Video(Video&& other) noexcept : started_(other.started_) { other.started_ = false; }
    Video& operator=(Video&&) = delete;
    ~Video();

private:
    Video() = default;
    bool started_ = false;
};

template <auto destroy>
struct Destroy {
    template <typename Resource>
    void operator()(Resource* resource) const { destroy(resource); }
};
using OwnedWindow = std::unique_ptr<SDL_Window, Destroy<&SDL_DestroyWindow>>;
using OwnedSurface = std::unique_ptr<SDL_Surface, Destroy<&SDL_FreeSurface>>;

// Keyboard text input, on while its owner lives.
class TextInput {
public:
    TextInput() { SDL_StartTextInput(); }
    ~TextInput() { SDL_StopTextInput(); }
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;
};

// The window's starting scale: the largest that fits the desktop, or
// `requested` when it is 1 or more and no larger than what fits the whole
// desktop; never wider than SDL can make a window.
int windowScale(int requested);

// A resizable, high-DPI window of the picture at `scale`, named `title`.
OwnedWindow openWindow(const char* title, int scale, bool fullscreen);

// A full-screen window of its own on SDL's display `displayIndex`, which
// SDL finds by its place on the desktop (of displays that share a place,
// the first). Throws DisplayUnavailable when there is no such display.
OwnedWindow openWindowOn(const char* title, int displayIndex);

// The X11 window `id`, made by someone else, as SDL's window; its structure
// and expose events are asked for, and its end watched.
OwnedWindow adoptWindow(std::uint64_t id);

}  // namespace flyby::window
