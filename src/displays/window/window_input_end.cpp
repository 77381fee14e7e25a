// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The events that end an idle desktop's saver window, one test a kind.

#include "displays/window/window_input_end.hpp"

#include <cstdlib>

namespace flyby::window {

bool InputEnd::ends(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN: return true;
    case SDL_MOUSEMOTION: {
        const SDL_Point at{event.motion.x, event.motion.y};
        if (!origin_) {
            origin_ = at;
            return false;
        }
        return std::abs(at.x - origin_->x) > pointerSlackUnits || std::abs(at.y - origin_->y) > pointerSlackUnits;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            origin_.reset();
        return false;
    default: return false;
    }
}

}  // namespace flyby::window
