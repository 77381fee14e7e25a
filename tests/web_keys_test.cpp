// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The browser's keys: DOM key values through the PC-9801 mapping the window
// uses, so each key gives the window's stroke for it.

#include "displays/web/web_keys.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/key_test.hpp"

namespace flyby::web {
namespace {

// Feeds DOM key values, physical key codes and modifier bits to translateKeyDown and checks the
// PC-9801 stroke that comes back. A table of KeyCase rows drives one parameterised test, which
// compares the bytes, the GRPH and CTRL flags, and the verdict of keyStrokeCounts on the same
// stroke. Two plain tests then cover the results that are not strokes: the full-screen toggle and
// the break request. bytesOf turns the used part of a stroke into a vector of int, so that it
// compares directly with a row's expected bytes.
std::vector<int> bytesOf(const KeyStroke& s) { return {s.bytes.begin(), s.bytes.begin() + s.length}; }

// One key press and what must come of it. An empty bytes list means that no stroke is expected,
// which differs from a stroke holding one zero byte: CtrlSpaceIsNul expects {0x00}.
struct KeyCase {
    const char* name;
    const char* key;
    const char* code;
    unsigned modifiers;
    std::vector<int> bytes;  // empty: no stroke
    // The modifier state the stroke must carry beside its bytes. In the rows, grph goes with
    // altBit or altGraphBit and ctrl with ctrlBit; Shift has no flag and shows only in the bytes.
    bool grph, ctrl;
    bool counts;  // under the key test's rules
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure, where
// it would otherwise dump the struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class WebKeyDownTest : public testing::TestWithParam<KeyCase> {};

TEST_P(WebKeyDownTest, DeliversTheWindowsStroke)
{
    const KeyCase& c = GetParam();
    const pc98::KeyDown got = translateKeyDown(c.key, c.code, c.modifiers);
    // Rows without a stroke stop here, so their grph, ctrl and counts values are never read.
    if (c.bytes.empty()) {
        EXPECT_FALSE(got.hasStroke);
        return;
    }
    // A fatal check, since the comparisons below mean nothing without a stroke.
    ASSERT_TRUE(got.hasStroke);
    EXPECT_EQ(bytesOf(got.stroke), c.bytes);
    EXPECT_EQ(got.stroke.grph, c.grph);
    EXPECT_EQ(got.stroke.ctrl, c.ctrl);
    // The stroke that was just translated goes through the key test's own rule, so a change in
    // either the mapping or that rule shows here.
    EXPECT_EQ(keyStrokeCounts(got.stroke), c.counts);
}

constexpr unsigned none = 0;

// Printable keys arrive as the UTF-8 of their key value, while code separates keys that share a
// value. Function keys count up from {0x80, 0x20}: F5 is 0x20 + 4 = 0x24, and Ctrl leaves that
// byte alone. Ctrl folds letters and some signs into control codes, so "c" (0x63) gives 0x63 &
// 0x1F = 0x03, but "1" stays '1'. With Alt, a letter's case follows the Shift bit and not the key
// value: "A" with altBit alone gives 'a'. Modifier, lock and input-method keys give no stroke,
// even with modifier bits set.
INSTANTIATE_TEST_SUITE_P(
    Keys, WebKeyDownTest,
    testing::Values(
        KeyCase{"Letter", "a", "KeyA", none, {'a'}, false, false, true},
        KeyCase{"ShiftLetter", "A", "KeyA", shiftBit, {'A'}, false, false, true},
        KeyCase{"Space", " ", "Space", none, {' '}, false, false, true},
        KeyCase{"ShiftDigitTypesItsCharacter", "!", "Digit1", shiftBit, {'!'}, false, false, true},
        KeyCase{"KeypadDigitWithNumLock", "8", "Numpad8", none, {'8'}, false, false, true},
        KeyCase{"KeypadUpWithoutNumLock", "ArrowUp", "Numpad8", none, {0xFF, 0x1E}, false, false, true},
        KeyCase{"Accented", "é", "Digit2", none, {0xC3, 0xA9}, false, false, true},
        KeyCase{"Kana", "あ", "KeyA", none, {0xE3, 0x81, 0x82}, false, false, true},
        KeyCase{"BeyondTheBmp", "😀", "", none, {0xF0, 0x9F, 0x98, 0x80}, false, false, true},
        KeyCase{"Return", "Enter", "Enter", none, {0x0D}, false, false, true},
        KeyCase{"AltReturn", "Enter", "Enter", altBit, {0x0D}, true, false, false},
        KeyCase{"KeypadEnter", "Enter", "NumpadEnter", none, {0x0D}, false, false, true},
        KeyCase{"Escape", "Escape", "Escape", none, {0x1B}, false, false, true},
        KeyCase{"AltGrEscape", "Escape", "Escape", altGraphBit, {0x1B}, true, false, false},
        KeyCase{"Tab", "Tab", "Tab", none, {0x09}, false, false, true},
        KeyCase{"Backspace", "Backspace", "Backspace", none, {0x08}, false, false, true},
        KeyCase{"F1", "F1", "F1", none, {0x80, 0x20}, false, false, true},
        KeyCase{"ShiftF10", "F10", "F10", shiftBit, {0x80, 0x33}, false, false, true},
        KeyCase{"F11", "F11", "F11", none, {0x80, 0x41}, false, false, true},
        KeyCase{"ShiftF12", "F12", "F12", shiftBit, {0x80, 0x44}, false, false, true},
        KeyCase{"CtrlF5", "F5", "F5", ctrlBit, {0x80, 0x24}, false, true, true},
        KeyCase{"PageUp", "PageUp", "PageUp", none, {0xFF, 0x18}, false, false, true},
        KeyCase{"PageDown", "PageDown", "PageDown", none, {0xFF, 0x19}, false, false, true},
        KeyCase{"Insert", "Insert", "Insert", none, {0xFF, 0x12}, false, false, true},
        KeyCase{"Delete", "Delete", "Delete", none, {0xFF, 0x7F}, false, false, true},
        KeyCase{"Home", "Home", "Home", none, {0xFF, 0x0B}, false, false, true},
        KeyCase{"EndIsHelp", "End", "End", none, {0xFF, 0x01}, false, false, true},
        KeyCase{"Left", "ArrowLeft", "ArrowLeft", none, {0xFF, 0x1D}, false, false, true},
        KeyCase{"Right", "ArrowRight", "ArrowRight", none, {0xFF, 0x1C}, false, false, true},
        KeyCase{"Down", "ArrowDown", "ArrowDown", none, {0xFF, 0x1F}, false, false, true},
        KeyCase{"CtrlUp", "ArrowUp", "ArrowUp", ctrlBit, {0xFF, 0x1E}, false, true, false},
        KeyCase{"CtrlC", "c", "KeyC", ctrlBit, {0x03}, false, true, true},
        KeyCase{"CtrlShiftC", "C", "KeyC", ctrlBit | shiftBit, {0x03}, false, true, true},
        KeyCase{"CtrlZ", "z", "KeyZ", ctrlBit, {0x1A}, false, true, true},
        KeyCase{"CtrlBracket", "[", "BracketLeft", ctrlBit, {0x1B}, false, true, true},
        KeyCase{"CtrlBackslash", "\\", "Backslash", ctrlBit, {0x1C}, false, true, true},
        KeyCase{"Ctrl6", "6", "Digit6", ctrlBit, {0x1E}, false, true, true},
        KeyCase{"CtrlMinus", "-", "Minus", ctrlBit, {0x1F}, false, true, true},
        KeyCase{"CtrlSpaceIsNul", " ", "Space", ctrlBit, {0x00}, false, true, false},
        KeyCase{"CtrlDigit", "1", "Digit1", ctrlBit, {'1'}, false, true, true},
        KeyCase{"AltLetter", "a", "KeyA", altBit, {'a'}, true, false, true},
        KeyCase{"AltShiftLetter", "A", "KeyA", altBit | shiftBit, {'A'}, true, false, true},
        KeyCase{"AltLetterWithCapsLock", "A", "KeyA", altBit, {'a'}, true, false, true},
        KeyCase{"AltNonAscii", "é", "Digit2", altBit, {0xC3, 0xA9}, true, false, true},
        KeyCase{"CtrlAltC", "c", "KeyC", ctrlBit | altBit, {0x03}, true, true, true},
        KeyCase{"Pause", "Pause", "Pause", none, {}, false, false, false},
        KeyCase{"ShiftAlone", "Shift", "ShiftLeft", shiftBit, {}, false, false, false},
        KeyCase{"CtrlAlone", "Control", "ControlRight", ctrlBit, {}, false, false, false},
        KeyCase{"AltAlone", "Alt", "AltLeft", altBit, {}, false, false, false},
        KeyCase{"AltGrAlone", "AltGraph", "AltRight", altGraphBit, {}, false, false, false},
        KeyCase{"MetaAlone", "Meta", "MetaLeft", none, {}, false, false, false},
        KeyCase{"CapsLock", "CapsLock", "CapsLock", none, {}, false, false, false},
        KeyCase{"NumLock", "NumLock", "NumLock", none, {}, false, false, false},
        KeyCase{"ScrollLock", "ScrollLock", "ScrollLock", altBit, {}, false, false, false},
        KeyCase{"Menu", "ContextMenu", "ContextMenu", ctrlBit, {}, false, false, false},
        KeyCase{"KanaKey", "KanaMode", "KanaMode", none, {}, false, false, false},
        KeyCase{"HiraganaKatakana", "Hiragana", "Lang3", none, {}, false, false, false},
        KeyCase{"DeadKey", "Dead", "BracketLeft", none, {}, false, false, false},
        KeyCase{"InputMethod", "Process", "KeyA", none, {}, false, false, false},
        KeyCase{"Unidentified", "Unidentified", "", none, {}, false, false, false},
        KeyCase{"MalformedText", "\xC3", "", none, {}, false, false, false},
        KeyCase{"Empty", "", "", none, {}, false, false, false}),
    [](const testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

// Either Alt key with Return asks for the toggle. The stroke is still delivered, as the AltReturn
// row above shows, but it does not count under the key test.
TEST(WebKeyDown, AltReturnTogglesFullScreenAndOnlyIt)
{
    EXPECT_TRUE(translateKeyDown("Enter", "Enter", altBit).toggleFullscreen);
    EXPECT_TRUE(translateKeyDown("Enter", "Enter", altGraphBit).toggleFullscreen);
    EXPECT_FALSE(translateKeyDown("Enter", "Enter", none).toggleFullscreen);
    // Both Enter keys have the key value "Enter", so only the code tells the keypad's key from
    // Return.
    EXPECT_FALSE(translateKeyDown("Enter", "NumpadEnter", altBit).toggleFullscreen);
    EXPECT_FALSE(translateKeyDown("a", "KeyA", altBit).toggleFullscreen);
}

// Pause gives a request and no stroke, so a caller must look at breakRequest even when hasStroke
// is false. Escape is the opposite: it delivers 0x1B and requests nothing.
TEST(WebKeyDown, PauseOnlyRequestsABreak)
{
    const pc98::KeyDown pause = translateKeyDown("Pause", "Pause", none);
    EXPECT_TRUE(pause.breakRequest);
    EXPECT_FALSE(pause.hasStroke);
    EXPECT_FALSE(translateKeyDown("Escape", "Escape", none).breakRequest);
}

}  // namespace
}  // namespace flyby::web
