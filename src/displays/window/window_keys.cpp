// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// SDL's key codes named for the shared PC-9801 keyboard mapping
// (platform/keyboard_keys.hpp), once the keypad has its Num Lock meaning;
// everything else is a character key.

#include "displays/window/window_keys.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "figure/utf8.hpp"
#include "platform/keyboard_keys.hpp"

namespace flyby::window {

namespace {

using pc98::Modifiers;
using pc98::NamedKey;

Modifiers modifiersOf(unsigned mod)
{
    // AltGr is reported as the right Alt, or as MODE on some X11 layouts.
    return {(mod & (KMOD_ALT | KMOD_MODE)) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0};
}

// SDL's key codes of the keys that type no text.
constexpr std::pair<SDL_Keycode, NamedKey> namedKeys[] = {
    {SDLK_RETURN, NamedKey::enter}, {SDLK_KP_ENTER, NamedKey::keypadEnter}, {SDLK_ESCAPE, NamedKey::escape},
    {SDLK_TAB, NamedKey::tab},          {SDLK_BACKSPACE, NamedKey::backspace},  {SDLK_PAGEUP, NamedKey::pageUp},
    {SDLK_PAGEDOWN, NamedKey::pageDown}, {SDLK_INSERT, NamedKey::insert},       {SDLK_DELETE, NamedKey::del},
    {SDLK_HOME, NamedKey::home},        {SDLK_END, NamedKey::end},              {SDLK_UP, NamedKey::up},
    {SDLK_DOWN, NamedKey::down},        {SDLK_LEFT, NamedKey::left},            {SDLK_RIGHT, NamedKey::right},
    {SDLK_PAUSE, NamedKey::pause},      {SDLK_F1, NamedKey::f1},                {SDLK_F2, NamedKey::f2},
    {SDLK_F3, NamedKey::f3},            {SDLK_F4, NamedKey::f4},                {SDLK_F5, NamedKey::f5},
    {SDLK_F6, NamedKey::f6},            {SDLK_F7, NamedKey::f7},                {SDLK_F8, NamedKey::f8},
    {SDLK_F9, NamedKey::f9},            {SDLK_F10, NamedKey::f10},              {SDLK_F11, NamedKey::f11},
    {SDLK_F12, NamedKey::f12},
};

// The keypad's second meaning with Num Lock off.
constexpr std::pair<SDL_Keycode, SDL_Keycode> keypadNavigation[] = {
    {SDLK_KP_8, SDLK_UP},     {SDLK_KP_2, SDLK_DOWN},      {SDLK_KP_4, SDLK_LEFT},
    {SDLK_KP_6, SDLK_RIGHT},  {SDLK_KP_7, SDLK_HOME},      {SDLK_KP_1, SDLK_END},
    {SDLK_KP_9, SDLK_PAGEUP}, {SDLK_KP_3, SDLK_PAGEDOWN},  {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
};

SDL_Keycode withoutNumLock(SDL_Keycode key)
{
    const auto found = std::find_if(std::begin(keypadNavigation), std::end(keypadNavigation),
                                    [key](const auto& entry) { return entry.first == key; });
    return found != std::end(keypadNavigation) ? found->second : key;
}

const NamedKey* namedKey(SDL_Keycode key)
{
    const auto found = std::find_if(std::begin(namedKeys), std::end(namedKeys),
                                    [key](const auto& entry) { return entry.first == key; });
    return found != std::end(namedKeys) ? &found->second : nullptr;
}

// The character a key types by itself, or 0: the key codes of character
// keys are their (unshifted) characters; the keypad's are not.
char32_t keyCharacter(SDL_Keycode key, bool numLock)
{
    switch (key) {
    case SDLK_KP_DIVIDE: return U'/';
    case SDLK_KP_MULTIPLY: return U'*';
    case SDLK_KP_MINUS: return U'-';
    case SDLK_KP_PLUS: return U'+';
    default: break;
    }
    if (numLock) {
        if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
            return static_cast<char32_t>(U'1' + (key - SDLK_KP_1));
        if (key == SDLK_KP_0)
            return U'0';
        if (key == SDLK_KP_PERIOD)
            return U'.';
    }
    if ((key & SDLK_SCANCODE_MASK) != 0 || key < 0x20 || key == 0x7F)
        return 0;
    return static_cast<char32_t>(key);
}

// A character key with Ctrl or Alt held, when the text (if any) is not
// what the old keyboard produced; without them it types through text input.
KeyDown characterKeyDown(SDL_Keycode key, bool numLock, const Modifiers& m)
{
    if (!m.ctrl && !m.grph)
        return {};
    const char32_t c = keyCharacter(key, numLock);
    if (c == 0)
        return {};  // a modifier or another key without a character
    return pc98::heldCharacterKeyDown(c, m);
}

}  // namespace

KeyDown translateKeyDown(SDL_Keycode key, unsigned modifiers)
{
    const Modifiers m = modifiersOf(modifiers);
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    if (!numLock)
        key = withoutNumLock(key);
    if (const NamedKey* named = namedKey(key))
        return pc98::namedKeyDown(*named, m);
    return characterKeyDown(key, numLock, m);
}

bool nextTextStroke(std::string_view text, std::size_t& position, unsigned modifiers, KeyStroke& stroke)
{
    const Modifiers m = modifiersOf(modifiers);
    while (position < text.size()) {
        // A broken sequence is skipped as far as it went; overlong forms,
        // surrogates and NUL are no key.
        const utf8::Decoded decoded = utf8::decode(text, position);
        position += decoded.length;
        if (decoded.valid && pc98::characterStroke(decoded.character, m, stroke))
            return true;
    }
    return false;
}

}  // namespace flyby::window
