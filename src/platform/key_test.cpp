// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "platform/key_test.hpp"

#include <algorithm>
#include <array>

#include "figure/utf8.hpp"


namespace flyby {

namespace {

// Second bytes of the 0xFF codes the keyboard layer knows.
constexpr std::array<std::uint8_t, 18> knownFfCodes = {0x02, 0x05, 0x06, 0x0B, 0x0C, 0x0E, 0x10, 0x12, 0x18,
                                                       0x19, 0x1A, 0x1C, 0x1D, 0x1E, 0x1F, 0x7F, 0xFE, 0xFF};

bool known80Code(std::uint8_t second)
{
    return (second >= 0x20 && second <= 0x33) || (second >= 0x41 && second <= 0x5A) || second == 0x80 ||
           second == 0x02;
}

// Bytes that follow the first of a UTF-8 character.
int continuationBytes(int lead) { return std::max(utf8::sequenceLength(static_cast<std::uint8_t>(lead)) - 1, 0); }

}  // namespace

bool keyStrokeCounts(const KeyStroke& stroke)
{
    if (stroke.length == 0 || stroke.bytes[0] == 0)
        return false;
    const std::uint8_t first = stroke.bytes[0];
    if (stroke.length == 1) {
        // With GRPH held these four are the window system's, not the program's.
        const bool grphDropped = first == 0x1B || first == 0x08 || first == 0x09 || first == 0x0D;
        return !(stroke.grph && grphDropped);
    }
    if (stroke.length == 2 && (first == 0x80 || first == 0xFF)) {
        std::uint8_t second = stroke.bytes[1];
        if (first == 0xFF) {
            if (second == 0x01)
                second = 0x0E;  // HELP arrives as FF 01 and is known as FF 0E
            if (stroke.ctrl || stroke.grph)
                return false;
            return std::find(knownFfCodes.begin(), knownFfCodes.end(), second) != knownFfCodes.end();
        }
        return known80Code(second);
    }
    return true;  // a multi-byte character
}

bool keyPressed(Console& console)
{
    if (console.redirectedInput != nullptr) {
        // Any byte counts, and so does the end of the input (or a read that a
        // terminating signal broke): the program ends normally either way.
        const int first = console.redirectedInput->readByte();
        for (int i = first < 0 ? 0 : continuationBytes(first); i > 0; --i)
            if (console.redirectedInput->readByte() < 0)
                break;
        return true;
    }
    KeyStroke stroke;
    while (console.display.pollKeyStroke(stroke))
        if (keyStrokeCounts(stroke))
            return true;
    return false;
}

}  // namespace flyby
