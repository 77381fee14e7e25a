// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The keys of a Linux keyboard as PC-9801 strokes, named the same for every
// display: every named key's stroke, and a character key held with Ctrl or
// GRPH.

#include "platform/keyboard_keys.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc98_keys.hpp"

namespace flyby::pc98 {
namespace {

// Checks three ways to a stroke: a key known by name, a character key held with a modifier, and a
// bare character. bytesOf copies the used part of a stroke into a vector of ints, so one
// comparison covers both length and content, and a failure prints numbers. A key press also
// carries flags beside the stroke, and hasStroke tells whether there is a stroke to look at.
std::vector<int> bytesOf(const KeyStroke& s) { return {s.bytes.begin(), s.bytes.begin() + s.length}; }

TEST(NamedKeys, EachGivesTheOldKeyboardsCode)
{
    const struct {
        NamedKey key;
        std::vector<int> bytes;
    } cases[] = {
        {NamedKey::enter, {0x0D}}, {NamedKey::keypadEnter, {0x0D}}, {NamedKey::escape, {0x1B}},
        {NamedKey::tab, {0x09}},       {NamedKey::backspace, {0x08}},   {NamedKey::pageUp, {0xFF, 0x18}},
        {NamedKey::pageDown, {0xFF, 0x19}}, {NamedKey::insert, {0xFF, 0x12}}, {NamedKey::del, {0xFF, 0x7F}},
        {NamedKey::home, {0xFF, 0x0B}}, {NamedKey::end, {0xFF, 0x01}},   {NamedKey::up, {0xFF, 0x1E}},
        {NamedKey::down, {0xFF, 0x1F}}, {NamedKey::left, {0xFF, 0x1D}},  {NamedKey::right, {0xFF, 0x1C}},
        {NamedKey::f1, {0x80, 0x20}},   {NamedKey::f10, {0x80, 0x29}},   {NamedKey::f11, {0x80, 0x41}},
        {NamedKey::f12, {0x80, 0x42}},
    };
    for (const auto& c : cases) {
        const KeyDown down = namedKeyDown(c.key, {});
        ASSERT_TRUE(down.hasStroke) << static_cast<int>(c.key);
        EXPECT_EQ(bytesOf(down.stroke), c.bytes) << static_cast<int>(c.key);
        // With no modifier held no flag may be set, not even for enter, which toggles full screen
        // once GRPH is down.
        EXPECT_FALSE(down.stroke.grph || down.stroke.ctrl || down.toggleFullscreen || down.breakRequest);
    }
    for (int n = 1; n <= 12; ++n) {
        // Adding n - 1 to f1 needs the twelve function keys to be consecutive in the enumeration:
        // n = 12 gives f1 + 11, which has to be f12.
        const auto key = static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + n - 1);
        EXPECT_EQ(bytesOf(namedKeyDown(key, {.shift = true}).stroke), bytesOf(functionKey(n, true))) << "SHIFT+F" << n;
    }
}

TEST(NamedKeys, ModifiersGoWithTheStrokeAndOnlyGrphReturnTogglesFullScreen)
{
    // The toggle does not replace the stroke, which still carries its GRPH mark. The keypad's
    // enter gives the same byte 0x0D but must leave the screen alone.
    const KeyDown grphReturn = namedKeyDown(NamedKey::enter, {.grph = true});
    EXPECT_TRUE(grphReturn.stroke.grph);
    EXPECT_TRUE(grphReturn.toggleFullscreen);
    EXPECT_FALSE(namedKeyDown(NamedKey::keypadEnter, {.grph = true}).toggleFullscreen);
    EXPECT_FALSE(namedKeyDown(NamedKey::enter, {.ctrl = true}).toggleFullscreen);
    EXPECT_TRUE(namedKeyDown(NamedKey::up, {.ctrl = true}).stroke.ctrl);

    // Pause is a request to break and leaves no stroke for a reader to take.
    const KeyDown pause = namedKeyDown(NamedKey::pause, {});
    EXPECT_TRUE(pause.breakRequest);
    EXPECT_FALSE(pause.hasStroke);
}

TEST(HeldCharacterKeys, CtrlGivesControlCharactersAndGrphTheCharacter)
{
    // Ctrl keeps the low five bits of a letter or bracket: c is 0x63 and gives 3, [ is 0x5B and
    // gives 0x1B. The 2 is a case of its own and gives 0. The 1 has no control character, so it
    // stays itself with the Ctrl mark. Under GRPH the character is kept, and Shift makes it a
    // capital.
    const struct {
        const char* what;
        char32_t character;
        Modifiers modifiers;
        std::vector<int> bytes;  // empty: no stroke
    } cases[] = {
        {"Ctrl+a", U'a', {.ctrl = true}, {0x01}},
        {"Ctrl+Shift+c", U'c', {.ctrl = true, .shift = true}, {0x03}},
        {"Ctrl+[", U'[', {.ctrl = true}, {0x1B}},
        {"Ctrl+2", U'2', {.ctrl = true}, {0x00}},
        {"Ctrl+1 has no control character", U'1', {.ctrl = true}, {'1'}},
        {"GRPH+a", U'a', {.grph = true}, {'a'}},
        {"GRPH+Shift+a", U'a', {.grph = true, .shift = true}, {'A'}},
        {"GRPH+é", U'é', {.grph = true}, {0xC3, 0xA9}},
        {"GRPH+a surrogate", char32_t{0xD800}, {.grph = true}, {}},
    };
    for (const auto& c : cases) {
        const KeyDown down = heldCharacterKeyDown(c.character, c.modifiers);
        EXPECT_EQ(down.hasStroke, !c.bytes.empty()) << c.what;
        // A surrogate gives no stroke, so there is nothing further to compare.
        if (!down.hasStroke)
            continue;
        EXPECT_EQ(bytesOf(down.stroke), c.bytes) << c.what;
        EXPECT_EQ(down.stroke.grph, c.modifiers.grph) << c.what;
        EXPECT_EQ(down.stroke.ctrl, c.modifiers.ctrl) << c.what;
        EXPECT_TRUE(down.characterFromKey) << c.what;
    }
}

TEST(CharacterStrokes, AreTheCharactersUtf8AndRefuseWhatIsNoCharacter)
{
    KeyStroke stroke;
    ASSERT_TRUE(characterStroke(U'😀', {.ctrl = true}, stroke));
    EXPECT_EQ(bytesOf(stroke), (std::vector<int>{0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_TRUE(stroke.ctrl);
    // Zero, a surrogate and the first value past U+10FFFF are refused through the return value.
    EXPECT_FALSE(characterStroke(0, {}, stroke));
    EXPECT_FALSE(characterStroke(char32_t{0xDFFF}, {}, stroke));
    EXPECT_FALSE(characterStroke(char32_t{0x110000}, {}, stroke));
}

}  // namespace
}  // namespace flyby::pc98
