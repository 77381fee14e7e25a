// The Wayland window's picture through an SDL renderer; see the header.

#include "displays/window/window_renderer.hpp"

#include <string>
#include <string_view>

#include "displays/displays.hpp"
#include "displays/window/window_layout.hpp"

namespace flyby::window {

// Keeps the picture in a texture and redraws the window from it, on Wayland only; under other
// drivers the caller gets null. Each present uploads just the changed box, then scales the whole
// texture, so pixels outside the box stay as earlier calls left them.
std::unique_ptr<PixelRenderer> PixelRenderer::forWindow(SDL_Window* window)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "wayland")
        return nullptr;
    // Read when a texture is created, so it must be set before that.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr)
        throw DisplayUnavailable(std::string("SDL cannot draw in the window: ") + SDL_GetError());
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight);
    if (texture == nullptr) {
        // Copied first, since destroying the renderer may replace SDL's error text.
        const std::string why = SDL_GetError();
        SDL_DestroyRenderer(renderer);
        throw DisplayUnavailable("SDL cannot make the picture's texture: " + why);
    }
    return std::unique_ptr<PixelRenderer>(new PixelRenderer(renderer, texture));
}

PixelRenderer::~PixelRenderer()
{
    // The texture goes first: destroying the renderer frees its textures too.
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
}

void PixelRenderer::present(const std::vector<std::uint32_t>& picture, const PixelBox& changed)
{
    const PixelBox box = clippedToScreen(changed);
    if (!box.empty()) {
        // Box edges are inclusive: columns 8 to 15 are 8 wide.
        const SDL_Rect area{box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1};
        SDL_UpdateTexture(texture_, &area, picture.data() + box.top * screenWidth + box.left,
                          screenWidth * static_cast<int>(sizeof(std::uint32_t)));
    }
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
        return;
    // A 1920x1080 output gives scale 2: 1280x800 at (320, 140).
    const Rect place = pictureRect(width, height);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // After a present the back buffer's contents are undefined, so everything is redrawn, even for
    // an empty box.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

}  // namespace flyby::window
