// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "displays/window/window_input_end.hpp"

namespace flyby::window {
namespace {

// Checks which SDL events InputEnd takes as the end of input. The small builders make zeroed
// events with just the fields a test needs, and each event goes through InputEnd::ends. Keys,
// buttons, wheels and touches are tried singly, while pointer motion is tried as paths, because
// its answer depends on the events that came before.
SDL_Event ofType(Uint32 type)
{
    SDL_Event event{};
    event.type = type;
    return event;
}

SDL_Event motionTo(int x, int y)
{
    SDL_Event event = ofType(SDL_MOUSEMOTION);
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event windowEvent(Uint8 what)
{
    SDL_Event event = ofType(SDL_WINDOWEVENT);
    event.window.event = what;
    return event;
}

TEST(InputEnd, KeysButtonsWheelsAndTouchesEnd)
{
    for (const Uint32 type : {SDL_KEYDOWN, SDL_MOUSEBUTTONDOWN, SDL_MOUSEWHEEL, SDL_FINGERDOWN}) {
        // A new InputEnd for each type keeps one event's state from affecting the next.
        InputEnd input;
        EXPECT_TRUE(input.ends(ofType(type))) << type;
    }
    // What only follows input, or is no input at all, ends nothing.
    for (const Uint32 type : {SDL_KEYUP, SDL_MOUSEBUTTONUP, SDL_FINGERUP, SDL_TEXTINPUT, SDL_DISPLAYEVENT}) {
        InputEnd input;
        EXPECT_FALSE(input.ends(ofType(type))) << type;
    }
}

struct Path {
    const char* name;
    std::vector<SDL_Event> events;
    bool ends;  // after the last
};

TEST(InputEnd, ThePointerEndsItOnlyWhenItMovesBeyondTheSlack)
{
    // The smallest distance that must end it; the slack itself is still allowed. The small steps
    // show that distance counts from the first place seen, not from the previous event.
    const int far = pointerSlackUnits + 1;
    const std::vector<Path> paths = {
        {"first seen: where it rests", {motionTo(500, 300)}, false},
        {"trembling within the slack", {motionTo(500, 300), motionTo(500 + pointerSlackUnits, 300 - pointerSlackUnits)}, false},
        {"beyond it across", {motionTo(500, 300), motionTo(500 + far, 300)}, true},
        {"beyond it down", {motionTo(500, 300), motionTo(500, 300 - far)}, true},
        {"far from where it was first seen, by small steps",
         {motionTo(500, 300), motionTo(505, 300), motionTo(510, 300), motionTo(500 + far, 300)}, true},
        // The window moved under a resting pointer: the same place, other coordinates.
        {"the window moved", {motionTo(500, 300), windowEvent(SDL_WINDOWEVENT_MOVED), motionTo(20, 30)}, false},
        {"the window resized", {motionTo(500, 300), windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), motionTo(0, 0)}, false},
        {"moved after the window did",
         {motionTo(500, 300), windowEvent(SDL_WINDOWEVENT_MOVED), motionTo(20, 30), motionTo(20 + far, 30)}, true},
        {"a window shown again keeps the place", {motionTo(500, 300), windowEvent(SDL_WINDOWEVENT_EXPOSED), motionTo(0, 0)}, true},
    };
    for (const Path& path : paths) {
        InputEnd input;
        bool ended = false;
        for (std::size_t i = 0; i < path.events.size(); ++i) {
            ended = input.ends(path.events[i]);
            if (i + 1 < path.events.size()) {
                // Each path may end only at its last event, so ending too early fails as well.
                ASSERT_FALSE(ended) << path.name << ": event " << i;
            }
        }
        EXPECT_EQ(ended, path.ends) << path.name;
    }
}

}  // namespace
}  // namespace flyby::window
