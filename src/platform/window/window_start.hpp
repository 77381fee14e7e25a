#pragma once
// Starting SDL for the window display, one named step a resource: the video
// subsystem, the window, its renderer, the picture's texture and text input.
// Each resource has an owner that frees it, so a start that fails part way
// undoes just what it did, and the display's end is the same path (owners
// go in the reverse order of their making). Depends on SDL2; the steps
// throw DisplayUnavailable with SDL's reason.

#include <SDL.h>

#include <memory>

namespace flyby::window {

// SDL's video subsystem; SDL quits when its owner goes. One at a time.
class Video {
public:
    // Puts the program's signal handlers in place and starts SDL. Refuses
    // the drivers that show nothing anywhere, unless SDL_VIDEODRIVER names
    // one on purpose.
    static Video start();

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
using OwnedRenderer = std::unique_ptr<SDL_Renderer, Destroy<&SDL_DestroyRenderer>>;
using OwnedTexture = std::unique_ptr<SDL_Texture, Destroy<&SDL_DestroyTexture>>;

// Keyboard text input, on while its owner lives.
class TextInput {
public:
    TextInput() { SDL_StartTextInput(); }
    ~TextInput() { SDL_StopTextInput(); }
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;
};

// The window's starting scale: `requested` when it is 1 or more, else the
// largest that fits the desktop; never wider than SDL can make a window.
int windowScale(int requested);

// A resizable, high-DPI window of the picture at `scale`.
OwnedWindow openWindow(int scale, bool fullscreen);

// The renderer to keep: the accelerated one, unless its OpenGL runs on the
// processor (it is then dropped at once), else SDL's own software renderer.
OwnedRenderer chooseRenderer(SDL_Window* window);

// The streaming ARGB8888 texture that holds the 640x400 picture.
OwnedTexture makeTexture(SDL_Renderer* renderer);

}  // namespace flyby::window
