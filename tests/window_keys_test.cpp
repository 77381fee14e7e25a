// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/key_test.hpp"
#include "displays/window/window_keys.hpp"

namespace flyby::window {
namespace {

// Checks how SDL input becomes strokes, in the two halves the window uses. translateKeyDown
// handles key events: named keys, and characters held with Ctrl or Alt. Plain characters give no
// stroke there and come instead from nextTextStroke, which takes UTF-8 text apart one character at
// a time. The characterFromKey mark links the halves, so that a character already taken from its
// key is not delivered again as text. bytesOf gives the used bytes of a stroke as int for
// comparison.
std::vector<int> bytesOf(const KeyStroke& s) { return {s.bytes.begin(), s.bytes.begin() + s.length}; }

// A key event and its expected stroke. An empty bytes list means that the key event gives none,
// either because the key has no stroke or because its character comes as text.
struct KeyCase {
    const char* name;
    SDL_Keycode key;
    unsigned mod;
    std::vector<int> bytes;  // empty: no stroke
    bool grph, ctrl;
    bool counts;  // under the key test's rules
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyDownTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDownTest, DeliversTheOldKeyboardsStroke)
{
    const KeyCase& c = GetParam();
    const KeyDown got = translateKeyDown(c.key, c.mod);
    // The remaining fields of a row without a stroke are not compared.
    if (c.bytes.empty()) {
        EXPECT_FALSE(got.hasStroke);
        return;
    }
    // Fatal, so that the fields below are compared only when a stroke was made.
    ASSERT_TRUE(got.hasStroke);
    EXPECT_EQ(bytesOf(got.stroke), c.bytes);
    EXPECT_EQ(got.stroke.grph, c.grph);
    EXPECT_EQ(got.stroke.ctrl, c.ctrl);
    EXPECT_EQ(keyStrokeCounts(got.stroke), c.counts);
}

constexpr unsigned none = KMOD_NONE;
// Num Lock decides what a keypad key is: SDLK_KP_8 without it is the Up stroke {0xFF, 0x1E}, and
// with it the digit is left to the text event.
constexpr unsigned num = KMOD_NUM;

// SDL keycodes name the unshifted key, so SDLK_a with Alt and Shift must be raised to 'A' by the
// translation itself. A keycode beyond ASCII is encoded as UTF-8: 0xE9 becomes 0xC3, 0xA9. Shifted
// function keys run on from the plain ones: F1 to F10 end at 0x29, and Shift+F1 starts at 0x2A.
// Keys known only by scancode carry SDL's scancode mask in their keycode and must not be taken for
// characters, even with Alt held.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTest,
    testing::Values(
        KeyCase{"Return", SDLK_RETURN, none, {0x0D}, false, false, true},
        KeyCase{"AltReturn", SDLK_RETURN, KMOD_LALT, {0x0D}, true, false, false},
        KeyCase{"KeypadEnter", SDLK_KP_ENTER, num, {0x0D}, false, false, true},
        KeyCase{"Escape", SDLK_ESCAPE, none, {0x1B}, false, false, true},
        KeyCase{"AltEscape", SDLK_ESCAPE, KMOD_RALT, {0x1B}, true, false, false},
        KeyCase{"Tab", SDLK_TAB, none, {0x09}, false, false, true},
        KeyCase{"Backspace", SDLK_BACKSPACE, none, {0x08}, false, false, true},
        KeyCase{"F1", SDLK_F1, none, {0x80, 0x20}, false, false, true},
        KeyCase{"F10", SDLK_F10, none, {0x80, 0x29}, false, false, true},
        KeyCase{"ShiftF1", SDLK_F1, KMOD_LSHIFT, {0x80, 0x2A}, false, false, true},
        KeyCase{"ShiftF10", SDLK_F10, KMOD_RSHIFT, {0x80, 0x33}, false, false, true},
        KeyCase{"F11", SDLK_F11, none, {0x80, 0x41}, false, false, true},
        KeyCase{"ShiftF12", SDLK_F12, KMOD_LSHIFT, {0x80, 0x44}, false, false, true},
        KeyCase{"CtrlF5", SDLK_F5, KMOD_LCTRL, {0x80, 0x24}, false, true, true},
        KeyCase{"PageUp", SDLK_PAGEUP, none, {0xFF, 0x18}, false, false, true},
        KeyCase{"PageDown", SDLK_PAGEDOWN, none, {0xFF, 0x19}, false, false, true},
        KeyCase{"Insert", SDLK_INSERT, none, {0xFF, 0x12}, false, false, true},
        KeyCase{"Delete", SDLK_DELETE, none, {0xFF, 0x7F}, false, false, true},
        KeyCase{"Home", SDLK_HOME, none, {0xFF, 0x0B}, false, false, true},
        KeyCase{"EndIsHelp", SDLK_END, none, {0xFF, 0x01}, false, false, true},
        KeyCase{"Up", SDLK_UP, none, {0xFF, 0x1E}, false, false, true},
        KeyCase{"Left", SDLK_LEFT, none, {0xFF, 0x1D}, false, false, true},
        KeyCase{"Right", SDLK_RIGHT, none, {0xFF, 0x1C}, false, false, true},
        KeyCase{"Down", SDLK_DOWN, none, {0xFF, 0x1F}, false, false, true},
        KeyCase{"CtrlUp", SDLK_UP, KMOD_LCTRL, {0xFF, 0x1E}, false, true, false},
        KeyCase{"AltGrDelete", SDLK_DELETE, KMOD_MODE, {0xFF, 0x7F}, true, false, false},
        KeyCase{"KeypadUpWithoutNumLock", SDLK_KP_8, none, {0xFF, 0x1E}, false, false, true},
        KeyCase{"KeypadDigitTypesText", SDLK_KP_8, num, {}, false, false, false},
        KeyCase{"CtrlKeypadDigit", SDLK_KP_8, num | KMOD_LCTRL, {'8'}, false, true, true},
        KeyCase{"LetterTypesText", SDLK_a, none, {}, false, false, false},
        KeyCase{"ShiftLetterTypesText", SDLK_a, KMOD_LSHIFT, {}, false, false, false},
        KeyCase{"CtrlC", SDLK_c, KMOD_LCTRL, {0x03}, false, true, true},
        KeyCase{"CtrlA", SDLK_a, KMOD_RCTRL, {0x01}, false, true, true},
        KeyCase{"CtrlZ", SDLK_z, KMOD_LCTRL, {0x1A}, false, true, true},
        KeyCase{"CtrlShiftC", SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, {0x03}, false, true, true},
        KeyCase{"CtrlBracket", SDLK_LEFTBRACKET, KMOD_LCTRL, {0x1B}, false, true, true},
        KeyCase{"CtrlBackslash", SDLK_BACKSLASH, KMOD_LCTRL, {0x1C}, false, true, true},
        KeyCase{"CtrlCloseBracket", SDLK_RIGHTBRACKET, KMOD_LCTRL, {0x1D}, false, true, true},
        KeyCase{"Ctrl6", SDLK_6, KMOD_LCTRL, {0x1E}, false, true, true},
        KeyCase{"CtrlMinus", SDLK_MINUS, KMOD_LCTRL, {0x1F}, false, true, true},
        KeyCase{"CtrlSpaceIsNul", SDLK_SPACE, KMOD_LCTRL, {0x00}, false, true, false},
        KeyCase{"CtrlDigit", SDLK_1, KMOD_LCTRL, {'1'}, false, true, true},
        KeyCase{"AltLetter", SDLK_a, KMOD_LALT, {'a'}, true, false, true},
        KeyCase{"AltShiftLetter", SDLK_a, KMOD_LALT | KMOD_LSHIFT, {'A'}, true, false, true},
        KeyCase{"AltNonAsciiKey", 0xE9, KMOD_LALT, {0xC3, 0xA9}, true, false, true},
        KeyCase{"CtrlAltC", SDLK_c, KMOD_LCTRL | KMOD_LALT, {0x03}, true, true, true},
        KeyCase{"Pause", SDLK_PAUSE, none, {}, false, false, false},
        KeyCase{"ShiftAlone", SDLK_LSHIFT, KMOD_LSHIFT, {}, false, false, false},
        KeyCase{"CtrlAlone", SDLK_RCTRL, KMOD_RCTRL, {}, false, false, false},
        KeyCase{"AltAlone", SDLK_LALT, KMOD_LALT, {}, false, false, false},
        KeyCase{"AltGrAlone", SDLK_MODE, KMOD_MODE, {}, false, false, false},
        KeyCase{"CapsLock", SDLK_CAPSLOCK, KMOD_CAPS, {}, false, false, false},
        KeyCase{"SuperWithCtrl", SDLK_LGUI, KMOD_LCTRL | KMOD_LGUI, {}, false, false, false},
        KeyCase{"NumLock", SDLK_NUMLOCKCLEAR, none, {}, false, false, false},
        KeyCase{"ScrollLock", SDLK_SCROLLLOCK, KMOD_LALT, {}, false, false, false},
        KeyCase{"Menu", SDLK_APPLICATION, KMOD_LCTRL, {}, false, false, false},
        KeyCase{"Katakana", SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_LANG3), KMOD_LALT, {}, false, false, false},
        KeyCase{"HiraganaKatakana", SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_INTERNATIONAL2), none, {}, false, false,
                false}),
    [](const testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

// The left and right Alt keys are separate bits in SDL, so each is tried alone.
TEST(KeyDown, AltReturnTogglesFullscreenAndOnlyIt)
{
    EXPECT_TRUE(translateKeyDown(SDLK_RETURN, KMOD_LALT).toggleFullscreen);
    EXPECT_TRUE(translateKeyDown(SDLK_RETURN, KMOD_RALT).toggleFullscreen);
    EXPECT_FALSE(translateKeyDown(SDLK_RETURN, KMOD_NONE).toggleFullscreen);
    EXPECT_FALSE(translateKeyDown(SDLK_a, KMOD_LALT).toggleFullscreen);
}

// Pause sets a request without a stroke, so the two fields have to be read independently. Escape
// gives a stroke but no request.
TEST(KeyDown, PauseOnlyRequestsABreak)
{
    const KeyDown pause = translateKeyDown(SDLK_PAUSE, KMOD_NONE);
    EXPECT_TRUE(pause.breakRequest);
    EXPECT_FALSE(pause.hasStroke);
    EXPECT_FALSE(translateKeyDown(SDLK_ESCAPE, KMOD_NONE).breakRequest);
}

// The mark is set only where the key event itself supplied a character, as for Alt+A and Ctrl+1. A
// plain letter leaves its character to the text event. F1 and Return are named keys with strokes
// of their own, so they stay unmarked even with a modifier.
TEST(KeyDown, MarksCharactersTakenFromTheKeySoTheirTextIsNotDeliveredTwice)
{
    EXPECT_TRUE(translateKeyDown(SDLK_a, KMOD_LALT).characterFromKey);
    EXPECT_TRUE(translateKeyDown(SDLK_1, KMOD_LCTRL).characterFromKey);
    EXPECT_FALSE(translateKeyDown(SDLK_a, KMOD_NONE).characterFromKey);
    EXPECT_FALSE(translateKeyDown(SDLK_F1, KMOD_LALT).characterFromKey);
    EXPECT_FALSE(translateKeyDown(SDLK_RETURN, KMOD_LCTRL).characterFromKey);
}

// A text as SDL delivers it, in UTF-8, and the bytes of each stroke it must give, in order.
struct TextCase {
    const char* name;
    std::string text;
    std::vector<std::vector<int>> strokes;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextTest, GivesOneStrokeACharacter)
{
    const TextCase& c = GetParam();
    std::vector<std::vector<int>> got;
    std::size_t position = 0;
    KeyStroke stroke;
    // Each call takes the next character at position and moves position past it; false means that
    // no further character is left. Malformed bytes are passed over inside the call, so they do
    // not end the loop while a good character follows.
    while (nextTextStroke(c.text, position, KMOD_NONE, stroke)) {
        got.push_back(bytesOf(stroke));
        // Stops the loop should position ever fail to advance; no row here expects more than two
        // strokes.
        ASSERT_LE(got.size(), 16u);
    }
    EXPECT_EQ(got, c.strokes);
}

// Some literals are split because a hex escape takes every hex digit that follows: "\xFFa" would
// be read as one escape, not as 0xFF and 'a'. The overlong row spells '/' (0x2F) in three bytes,
// and the surrogate row encodes U+D800; neither is valid UTF-8, so both give nothing. A sequence
// cut short loses only its own bytes, and the 'c' after it survives.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextTest,
    testing::Values(TextCase{"Ascii", "a", {{'a'}}},
                    TextCase{"TwoCharacters", "xY", {{'x'}, {'Y'}}},
                    TextCase{"TwoByte", "\xC3\xA9", {{0xC3, 0xA9}}},
                    TextCase{"Kanji", "\xE6\x97\xA5\xE6\x9C\xAC", {{0xE6, 0x97, 0xA5}, {0xE6, 0x9C, 0xAC}}},
                    TextCase{"FourByte", "\xF0\x9F\x98\x80", {{0xF0, 0x9F, 0x98, 0x80}}},
                    TextCase{"Empty", "", {}},
                    TextCase{"InvalidLeadSkipped", "\xFF" "a", {{'a'}}},
                    TextCase{"StrayContinuationSkipped", "a\x80" "b", {{'a'}, {'b'}}},
                    TextCase{"CutShortAtTheEnd", "\xE6\x97", {}},
                    TextCase{"CutShortThenAscii", "\xE6\x97" "c", {{'c'}}},
                    TextCase{"Overlong", "\xE0\x80\xAF", {}},
                    TextCase{"Surrogate", "\xED\xA0\x80", {}}),
    [](const testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

// A text event has no modifiers of its own, so the caller passes them in and they become the
// stroke's flags. Shift sets neither flag, since the character already shows it.
TEST(Text, CarriesTheModifiersOfItsKey)
{
    std::size_t position = 0;
    KeyStroke stroke;
    ASSERT_TRUE(nextTextStroke("@", position, KMOD_RALT | KMOD_LCTRL, stroke));
    EXPECT_TRUE(stroke.grph);
    EXPECT_TRUE(stroke.ctrl);
    // The first call moved past '@', so the same text has to be read again from its start.
    position = 0;
    ASSERT_TRUE(nextTextStroke("@", position, KMOD_LSHIFT, stroke));
    EXPECT_FALSE(stroke.grph);
    EXPECT_FALSE(stroke.ctrl);
}

}  // namespace
}  // namespace flyby::window
