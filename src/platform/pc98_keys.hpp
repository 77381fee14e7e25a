// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The PC-9801 key strokes that the displays produce for the keys of a Linux
// keyboard: the two-byte codes that the program's key definitions give the
// function, cursor and editing keys.

#include <cstdint>

#include "platform/display.hpp"

namespace flyby::pc98 {

inline constexpr std::uint8_t functionPrefix = 0x80;  // f-keys: 80 20 .. 80 33
inline constexpr std::uint8_t editingPrefix = 0xFF;   // cursor and editing keys

// f-1 .. f-10 give 80 20 .. 80 29, with SHIFT 80 2A .. 80 33. F11 and F12,
// which the old keyboard lacks, give codes of the known 80 41.. range so they
// count as function keys too.
inline KeyStroke functionKey(int number, bool shift, bool grph = false, bool ctrl = false)
{
    std::uint8_t second = 0;
    if (number >= 1 && number <= 10)
        second = static_cast<std::uint8_t>((shift ? 0x2A : 0x20) + number - 1);
    else
        second = static_cast<std::uint8_t>(0x41 + (number - 11) + (shift ? 2 : 0));
    return KeyStroke::code(functionPrefix, second, grph, ctrl);
}

inline constexpr std::uint8_t rollUp = 0x18;    // Page Up
inline constexpr std::uint8_t rollDown = 0x19;  // Page Down
inline constexpr std::uint8_t insertKey = 0x12;
inline constexpr std::uint8_t deleteKey = 0x7F;
inline constexpr std::uint8_t cursorUp = 0x1E;
inline constexpr std::uint8_t cursorLeft = 0x1D;
inline constexpr std::uint8_t cursorRight = 0x1C;
inline constexpr std::uint8_t cursorDown = 0x1F;
inline constexpr std::uint8_t homeClear = 0x0B;  // Home
inline constexpr std::uint8_t help = 0x01;       // End

inline KeyStroke editingKey(std::uint8_t second, bool grph = false, bool ctrl = false)
{
    return KeyStroke::code(editingPrefix, second, grph, ctrl);
}

inline constexpr std::uint8_t returnKey = 0x0D;
inline constexpr std::uint8_t escapeKey = 0x1B;
inline constexpr std::uint8_t tabKey = 0x09;
inline constexpr std::uint8_t backspaceKey = 0x08;
inline constexpr std::uint8_t ctrlC = 0x03;

// Ctrl+C, which ends an idle wait at once as SIGINT does.
inline bool isCtrlC(const KeyStroke& stroke) { return stroke.length == 1 && stroke.bytes[0] == ctrlC; }

// STOP (Pause/Break): the old break handler only counted requests, and
// nothing ever read the count. Displays call this and deliver no stroke.
void recordBreakRequest();

}  // namespace flyby::pc98
