// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// window_segment_mark: opens a small window on $DISPLAY and the X11 way
// with SysV segments only, paints it and shows it; prints "served" when
// the way serves (its segment's mark came back from the server), "refused"
// when it does not, and exits 0, or 1 when no window can be opened.

#include <SDL.h>

#include <array>
#include <cstdio>

#include "displays/window/window_way_x11.hpp"

int main()
{
    SDL_setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 1);  // a TrueColor visual, as flyby's window has
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_segment_mark: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("segment mark", 0, 0, 64, 40, 0);
    if (window == nullptr) {
        std::fprintf(stderr, "window_segment_mark: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    {
        const auto way = flyby::window::openX11SegmentWay(window);
        if (way) {
            int width = 0, height = 0;
            bool lost = false;
            if (way->acquire(width, height, lost)) {
                const std::array<flyby::window::Rect, 1> all{{{0, 0, width, height}}};
                const flyby::window::PixelTarget target = way->area(all[0]);
                for (int y = 0; y < target.height; ++y)
                    for (int x = 0; x < target.width; ++x)
                        target.pixels[y * target.pitchPixels + x] = 0x0000FF00u;
                way->present(all);
            }
        }
        std::puts(way ? "served" : "refused");
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
