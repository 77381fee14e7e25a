// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// SDL keyboard events as PC-9801 key strokes. Printable characters come from
// SDL's text input (so the keyboard layout and input methods are honoured);
// the keys that produce no text, and characters typed with Ctrl or Alt held,
// which SDL may or may not also report as text, come from the key itself.
// A press gives at most one stroke, and keys the old keyboard lacked (Super,
// Menu, Num Lock, Scroll Lock) give none. Only SDL's key codes and modifier
// bits are used, no window or event queue, so it is checked without one.

#include <SDL_keycode.h>

#include <cstddef>
#include <string_view>

#include "platform/display.hpp"
#include "platform/keyboard_keys.hpp"

namespace flyby::window {

using pc98::KeyDown;

// What one key press (or its auto-repeat) delivers; `modifiers` is the
// event's SDL_Keymod state.
KeyDown translateKeyDown(SDL_Keycode key, unsigned modifiers);

// The next character of a text event's UTF-8 text, starting at `position`,
// as one stroke; false at the end of the text. Malformed bytes are skipped.
bool nextTextStroke(std::string_view text, std::size_t& position, unsigned modifiers, KeyStroke& stroke);

}  // namespace flyby::window
