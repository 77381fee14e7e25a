// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// SDL's window framebuffer: the way where neither X11's nor Wayland's
// serves (a visual the X11 way cannot draw, Wayland until its own way
// serves, another video driver). Under X11 SDL tries a SysV segment of
// its own first, world-writable and removed only once the server has
// attached it: the X11 way, which serves remote servers too, keeps it to
// the visuals it cannot draw. The window display paints xRGB: a
// framebuffer of that layout is painted in itself, one of another format
// (15 or 16 bits, BGR) through an xRGB staging surface of its size,
// blitted into it a rectangle at a time. SDL sends the rectangles itself
// and keeps no buffer the server reads: nothing waits here. Depends on
// SDL2 only; under Wayland SDL sizes the framebuffer in the compositor's
// units, not the output's pixels.

#include <algorithm>
#include <array>
#include <cstddef>

#include "displays/window/window_start.hpp"
#include "displays/window/window_way.hpp"

namespace flyby::window {

namespace {

// SDL_UpdateWindowSurfaceRects takes this many at a call.
constexpr std::size_t rectsACall = 32;

bool paintsXrgb(const SDL_Surface& surface)
{
    const SDL_PixelFormat& f = *surface.format;
    return f.BytesPerPixel == 4 && f.Rmask == 0xFF0000u && f.Gmask == 0xFF00u && f.Bmask == 0xFFu;
}

class FramebufferWay final : public PixelWay {
public:
    explicit FramebufferWay(SDL_Window* window) : window_(window) {}

    bool acquire(int& width, int& height, bool& lost) override
    {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr || surface->w <= 0 || surface->h <= 0)
            return false;
        if (surface != surface_ || surface->w != width_ || surface->h != height_) {
            lost = true;  // a new framebuffer (resized): nothing of it is painted yet
            surface_ = surface;
            width_ = surface->w;
            height_ = surface->h;
        }
        canvas_ = surface;
        if (!paintsXrgb(*surface)) {
            if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
                staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888));
                lost = true;
            }
            canvas_ = staging_.get();
        }
        if (canvas_ == nullptr || SDL_LockSurface(canvas_) != 0) {
            canvas_ = nullptr;
            return false;
        }
        width = width_;
        height = height_;
        return true;
    }

    // The framebuffer holds the whole window, as shown last.
    PixelTarget area(const Rect&) override
    {
        if (canvas_ == nullptr)
            return {};
        return {static_cast<std::uint32_t*>(canvas_->pixels), canvas_->pitch / 4, canvas_->w, canvas_->h};
    }

    void present(std::span<const Rect> painted) override
    {
        if (canvas_ == nullptr)
            return;
        SDL_UnlockSurface(canvas_);
        std::array<SDL_Rect, rectsACall> rects;
        while (!painted.empty()) {
            const std::size_t count = std::min(painted.size(), rects.size());
            for (std::size_t i = 0; i < count; ++i) {
                rects[i] = {painted[i].x, painted[i].y, painted[i].width, painted[i].height};
                if (canvas_ != surface_)
                    SDL_BlitSurface(canvas_, &rects[i], surface_, &rects[i]);
            }
            SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(count));
            painted = painted.subspan(count);
        }
        canvas_ = nullptr;
    }

    const char* name() const override { return "framebuffer"; }

private:
    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the framebuffer last painted (SDL owns it)
    int width_ = 0, height_ = 0;      // its size then
    OwnedSurface staging_;            // xRGB beside a framebuffer of another format
    SDL_Surface* canvas_ = nullptr;   // what the buffer acquired is, until it is presented
};

}  // namespace

std::unique_ptr<PixelWay> openFramebufferWay(SDL_Window* window)
{
    if (SDL_GetWindowSurface(window) == nullptr)
        return nullptr;
    return std::make_unique<FramebufferWay>(window);
}

}  // namespace flyby::window
