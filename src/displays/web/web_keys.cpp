// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "displays/web/web_keys.hpp"

#include <optional>

#include "figure/utf8.hpp"

namespace flyby::web {

namespace {

using pc98::NamedKey;

struct NamedKeyValue {
    std::string_view key;
    NamedKey named;
};

// The DOM key values of the keys that type no text.
constexpr NamedKeyValue namedKeys[] = {
    {"Enter", NamedKey::enter},  {"Escape", NamedKey::escape},    {"Tab", NamedKey::tab},
    {"Backspace", NamedKey::backspace}, {"PageUp", NamedKey::pageUp}, {"PageDown", NamedKey::pageDown},
    {"Insert", NamedKey::insert},    {"Delete", NamedKey::del}, {"Home", NamedKey::home},
    {"End", NamedKey::end},          {"ArrowUp", NamedKey::up},       {"ArrowDown", NamedKey::down},
    {"ArrowLeft", NamedKey::left},   {"ArrowRight", NamedKey::right}, {"Pause", NamedKey::pause},
    {"F1", NamedKey::f1},            {"F2", NamedKey::f2},            {"F3", NamedKey::f3},
    {"F4", NamedKey::f4},            {"F5", NamedKey::f5},            {"F6", NamedKey::f6},
    {"F7", NamedKey::f7},            {"F8", NamedKey::f8},            {"F9", NamedKey::f9},
    {"F10", NamedKey::f10},          {"F11", NamedKey::f11},          {"F12", NamedKey::f12},
};

std::optional<NamedKey> namedKey(std::string_view key, std::string_view code)
{
    for (const NamedKeyValue& k : namedKeys)
        if (k.key == key)
            return k.named == NamedKey::enter && code == "NumpadEnter" ? NamedKey::keypadEnter : k.named;
    return std::nullopt;
}

// The one character a key value stands for; nullopt for a key's name.
std::optional<char32_t> singleCharacter(std::string_view key)
{
    if (key.empty())
        return std::nullopt;
    const utf8::Decoded d = utf8::decode(key, 0);
    if (!d.valid || d.length != key.size())
        return std::nullopt;
    return d.character;
}

}  // namespace

pc98::Modifiers modifiersOf(unsigned bits)
{
    return {(bits & (altBit | altGraphBit)) != 0, (bits & ctrlBit) != 0, (bits & shiftBit) != 0};
}

pc98::KeyDown translateKeyDown(std::string_view key, std::string_view code, unsigned modifierBits)
{
    const pc98::Modifiers m = modifiersOf(modifierBits);
    if (const std::optional<NamedKey> named = namedKey(key, code))
        return pc98::namedKeyDown(*named, m);
    const std::optional<char32_t> c = singleCharacter(key);
    if (!c)
        return {};
    if (m.ctrl || m.grph) {
        // The browser gives the shifted letter; the shared rule takes the
        // key's own (small) letter and capitalises it with SHIFT itself.
        const char32_t own = *c >= U'A' && *c <= U'Z' ? *c - U'A' + U'a' : *c;
        return pc98::heldCharacterKeyDown(own, m);
    }
    // A character typed plainly, as the window's text input gives it.
    pc98::KeyDown typed;
    typed.hasStroke = pc98::characterStroke(*c, m, typed.stroke);
    return typed;
}

}  // namespace flyby::web
