// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// A Linux keyboard's keys as PC-9801 key strokes, whatever device reports
// them: a display names the key its device saw (its own key codes mapped to
// NamedKey, or the character a character key types) and gets the stroke the
// old keyboard gave. The window (SDL key codes) and the browser (DOM key
// values) share it, so the same key gives the same stroke on both.

#include "platform/display.hpp"

namespace flyby::pc98 {

// The keys that type no text. f1 .. f12 are consecutive.
enum class NamedKey {
    enter, keypadEnter, escape, tab, backspace,
    pageUp, pageDown, insert, del, home, end,
    up, down, left, right, pause,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};

struct Modifiers {
    bool grph = false;  // Alt (either), AltGr
    bool ctrl = false;
    bool shift = false;
};

struct KeyDown {
    bool hasStroke = false;
    KeyStroke stroke;
    // The stroke is a character taken from the key; a text event for the
    // same press, if the device sends one, must not deliver it again.
    bool characterFromKey = false;
    bool toggleFullscreen = false;  // GRPH+RETURN
    bool breakRequest = false;      // Pause/Break (STOP)
};

KeyDown namedKeyDown(NamedKey key, const Modifiers& modifiers);

// A character key pressed with Ctrl or GRPH held, where what the device
// types (if anything) is not what the old keyboard produced. `character` is
// what the key types unshifted: Ctrl gives the control characters of an
// ASCII keyboard, otherwise the character comes with the modifiers (a
// letter in capitals with SHIFT).
KeyDown heldCharacterKeyDown(char32_t character, const Modifiers& modifiers);

// A typed character as one stroke with the modifiers' GRPH and CTRL; false
// for what is no character (NUL, a surrogate, beyond U+10FFFF).
bool characterStroke(char32_t character, const Modifiers& modifiers, KeyStroke& stroke);

}  // namespace flyby::pc98
