#pragma once
// The picture through an SDL renderer, for Wayland: there SDL2 sizes a
// window's framebuffer in the compositor's units, which the compositor
// scales up on a HiDPI output (a scale 3 picture in a 960x600 window at
// output scale 2 would show at scale 2, letterboxed). A renderer's output
// is the window's own pixels, so the 640x400 picture, kept in a texture, is
// drawn at a whole scale of those. Made once, at the start, on Wayland
// only; under X11 the framebuffer is sent a changed box at a time instead.
// Depends on SDL2.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics_screen.hpp"

namespace flyby::window {

class PixelRenderer {
public:
    // A renderer for `window` when SDL draws it on Wayland; null elsewhere.
    // Throws DisplayUnavailable when SDL cannot make one there.
    static std::unique_ptr<PixelRenderer> forWindow(SDL_Window* window);

    // Takes the box `changed` of `picture` (640x400 ARGB) and shows the
    // whole picture, black around it, at the largest whole scale the
    // window's pixels hold.
    void present(const std::vector<std::uint32_t>& picture, const PixelBox& changed);

    ~PixelRenderer();
    PixelRenderer(const PixelRenderer&) = delete;
    PixelRenderer& operator=(const PixelRenderer&) = delete;

private:
    PixelRenderer(SDL_Renderer* renderer, SDL_Texture* texture) : renderer_(renderer), texture_(texture) {}
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
};

}  // namespace flyby::window
