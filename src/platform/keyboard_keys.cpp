// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "platform/keyboard_keys.hpp"

#include "figure/utf8.hpp"
#include "platform/pc98_keys.hpp"

namespace flyby::pc98 {

namespace {

// The code of a cursor or editing key; 0 for the other keys.
std::uint8_t editingCode(NamedKey key)
{
    switch (key) {
    case NamedKey::pageUp: return rollUp;
    case NamedKey::pageDown: return rollDown;
    case NamedKey::insert: return insertKey;
    case NamedKey::del: return deleteKey;
    case NamedKey::home: return homeClear;
    // This code, 01, is the one second byte that keyStrokeCounts rewrites, to 0E, before it looks
    // the key up.
    case NamedKey::end: return help;
    case NamedKey::up: return cursorUp;
    case NamedKey::down: return cursorDown;
    case NamedKey::left: return cursorLeft;
    case NamedKey::right: return cursorRight;
    default: return 0;
    }
}

// The one-byte keys; 0 for the other keys.
std::uint8_t byteCode(NamedKey key)
{
    switch (key) {
    case NamedKey::enter:
    case NamedKey::keypadEnter: return returnKey;
    case NamedKey::escape: return escapeKey;
    case NamedKey::tab: return tabKey;
    case NamedKey::backspace: return backspaceKey;
    default: return 0;
    }
}

// Ctrl with a character key: the control characters of an ASCII keyboard.
// Returns -1 where Ctrl gives no control character.
int controlByte(char32_t c)
{
    // Only small letters match, because the caller passes what the key types unshifted. 'c' gives
    // 99 - 97 + 1 = 3, the ctrlC code.
    if (c >= U'a' && c <= U'z')
        return static_cast<int>(c - U'a') + 1;
    switch (c) {
    // Zero is a real result here, so callers must test for >= 0 and not for non-zero.
    case U'@': case U'2': case U' ': return 0x00;
    case U'[': return 0x1B;
    case U'\\': return 0x1C;
    case U']': return 0x1D;
    case U'^': case U'6': return 0x1E;
    case U'_': case U'-': return 0x1F;
    default: return -1;
    }
}

}  // namespace

KeyDown namedKeyDown(NamedKey key, const Modifiers& m)
{
    KeyDown result;
    // Taken before the other branches: hasStroke stays false, so the key leaves only the break
    // request.
    if (key == NamedKey::pause) {
        result.breakRequest = true;
        return result;
    }
    result.hasStroke = true;
    // The keypad's Enter does not toggle. The stroke is still delivered, and keyStrokeCounts turns
    // it down because GRPH is held.
    result.toggleFullscreen = key == NamedKey::enter && m.grph;
    if (key >= NamedKey::f1 && key <= NamedKey::f12) {
        // Relies on f1 .. f12 being consecutive: f3 gives number 3, hence 80 22 without SHIFT.
        const int number = static_cast<int>(key) - static_cast<int>(NamedKey::f1) + 1;
        result.stroke = functionKey(number, m.shift, m.grph, m.ctrl);
    } else if (const std::uint8_t code = editingCode(key); code != 0) {
        result.stroke = editingKey(code, m.grph, m.ctrl);
    } else {
        result.stroke = KeyStroke::byte(byteCode(key), m.grph, m.ctrl);
    }
    return result;
}

KeyDown heldCharacterKeyDown(char32_t c, const Modifiers& m)
{
    KeyDown result;
    // Ctrl with a key such as '1', which has no control character, falls through to the plain
    // character and keeps its ctrl flag.
    if (m.ctrl && controlByte(c) >= 0) {
        result.stroke = KeyStroke::byte(static_cast<std::uint8_t>(controlByte(c)), m.grph, true);
    } else {
        // SHIFT changes letters only; a '1' stays '1', since the shifted sign depends on the
        // keyboard's layout.
        if (m.shift && c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
        if (!characterStroke(c, m, result.stroke))
            return result;
    }
    result.hasStroke = true;
    result.characterFromKey = true;
    return result;
}

bool characterStroke(char32_t c, const Modifiers& m, KeyStroke& stroke)
{
    // Clears the bytes of any earlier, longer stroke. When the function returns false the stroke
    // is left with length 0.
    stroke = KeyStroke{};
    stroke.grph = m.grph;
    stroke.ctrl = m.ctrl;
    char bytes[4];
    const std::size_t length = c == 0 ? 0 : utf8::encode(c, bytes);
    for (std::size_t i = 0; i < length; ++i)
        stroke.bytes[i] = static_cast<std::uint8_t>(bytes[i]);
    stroke.length = static_cast<std::uint8_t>(length);
    return length != 0;
}

}  // namespace flyby::pc98
