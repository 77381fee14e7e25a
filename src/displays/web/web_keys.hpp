// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Browser keyboard events as PC-9801 key strokes, through the same mapping
// as the window (platform/keyboard_keys.hpp). The page hands over each
// keydown's DOM `key` and `code` values and its modifiers; `key` is what the
// key types under the keyboard layout (a character) or the key's name.

#include <string_view>

#include "platform/keyboard_keys.hpp"

namespace flyby::web {

// The modifier bits the page sends with a key.
inline constexpr unsigned shiftBit = 1, ctrlBit = 2, altBit = 4, altGraphBit = 8;

pc98::Modifiers modifiersOf(unsigned bits);

// What one keydown (or its auto-repeat) delivers: nothing for the keys that
// never end the program alone (Shift, Ctrl, Alt, Meta, the locks, Menu, a
// dead key, an input method's composition).
pc98::KeyDown translateKeyDown(std::string_view key, std::string_view code, unsigned modifierBits);

}  // namespace flyby::web
