// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "platform/key_test.hpp"

#include <gtest/gtest.h>

#include "platform/pc98_keys.hpp"
#include "support/scripted_display.hpp"

namespace flyby {
namespace {

using testing::ScriptedDisplay;
using testing::StringInput;

// Checks which strokes count as a key press and what a key check uses up while it looks for one.
// Single strokes are judged from a table, with text building those that come from UTF-8. The later
// tests queue strokes in a scripted display, or give the console redirected input, and look at
// what remains after a call. What remains matters as much as the answer, since a stroke that does
// not count is taken as well.
KeyStroke text(const char* utf8, bool grph = false, bool ctrl = false)
{
    KeyStroke k;
    // The length ends as the UTF-8 size: 3 for あ, 2 for é.
    for (; *utf8 != '\0'; ++utf8)
        k.bytes[k.length++] = static_cast<std::uint8_t>(*utf8);
    k.grph = grph;
    k.ctrl = ctrl;
    return k;
}

TEST(KeyStrokeCounts, TheOldKeyboardsRules)
{
    // Named because the flags sit in different places: GRPH is the second argument of byte and
    // editingKey but the third of functionKey, after SHIFT.
    const bool grph = true, ctrl = true;
    const struct {
        const char* what;
        KeyStroke stroke;
        bool counts;
    } cases[] = {
        {"a", KeyStroke::byte('a'), true},
        {"GRPH+a", KeyStroke::byte('a', grph), true},
        {"Ctrl+C", KeyStroke::byte(3, false, ctrl), true},
        {"RETURN", KeyStroke::byte(0x0D), true},
        {"ESC", KeyStroke::byte(0x1B), true},
        {"TAB", KeyStroke::byte(0x09), true},
        {"BS", KeyStroke::byte(0x08), true},
        {"GRPH+RETURN", KeyStroke::byte(0x0D, grph), false},
        {"GRPH+ESC", KeyStroke::byte(0x1B, grph), false},
        {"GRPH+TAB", KeyStroke::byte(0x09, grph), false},
        {"GRPH+BS", KeyStroke::byte(0x08, grph), false},
        {"CTRL+RETURN", KeyStroke::byte(0x0D, false, ctrl), true},
        {"byte 0", KeyStroke::byte(0), false},
        {"nothing", KeyStroke{}, false},
        {"f-1", pc98::functionKey(1, false), true},
        {"f-5", pc98::functionKey(5, false), true},
        {"SHIFT+f-10", pc98::functionKey(10, true), true},
        {"F11", pc98::functionKey(11, false), true},
        {"SHIFT+F12", pc98::functionKey(12, true), true},
        {"GRPH+f-5", pc98::functionKey(5, false, grph), true},
        {"up", pc98::editingKey(pc98::cursorUp), true},
        {"CTRL+up", pc98::editingKey(pc98::cursorUp, false, ctrl), false},
        {"GRPH+left", pc98::editingKey(pc98::cursorLeft, grph), false},
        {"ROLL UP", pc98::editingKey(pc98::rollUp), true},
        {"DEL", pc98::editingKey(pc98::deleteKey), true},
        {"HELP (FF 01 taken as FF 0E)", pc98::editingKey(pc98::help), true},
        {"unknown FF 03", KeyStroke::code(0xFF, 0x03), false},
        {"unknown 80 34", KeyStroke::code(0x80, 0x34), false},
        {"80 80", KeyStroke::code(0x80, 0x80), true},
        {"80 5A", KeyStroke::code(0x80, 0x5A), true},
        {"80 5B", KeyStroke::code(0x80, 0x5B), false},
        {"FF FF", KeyStroke::code(0xFF, 0xFF), true},
        {"あ", text("あ"), true},
        {"é with GRPH", text("é", grph), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyStrokeCounts(c.stroke), c.counts) << c.what;
}

TEST(KeyPressed, ConsumesStrokesThatDoNotCountOnTheWay)
{
    ScriptedDisplay display;
    Console console{display};
    EXPECT_FALSE(keyPressed(console));  // nothing waiting: no at once

    // The first call has to pass over byte 0 and GRPH+RETURN and stop at z, which uses up three of
    // the four strokes. The second call takes y and the third finds nothing.
    display.strokes = {{0, KeyStroke::byte(0)}, {0, KeyStroke::byte(0x0D, true)}, {0, KeyStroke::byte('z')},
                       {0, KeyStroke::byte('y')}};
    EXPECT_TRUE(keyPressed(console));
    ASSERT_EQ(display.strokes.size(), 1u);  // 'y' still waits
    EXPECT_TRUE(keyPressed(console));
    EXPECT_FALSE(keyPressed(console));

    // CTRL with a cursor key does not count, so the answer is no, yet the stroke is gone
    // afterwards.
    display.strokes = {{0, pc98::editingKey(pc98::cursorDown, false, true)}};
    EXPECT_FALSE(keyPressed(console));
    EXPECT_TRUE(display.strokes.empty());
}

TEST(KeyPressed, RedirectedInput)
{
    ScriptedDisplay display;
    display.strokes = {{0, KeyStroke::byte('k')}};  // the keyboard is not read
    const struct {
        const char* input;
        std::size_t consumed;
    } cases[] = {{"xyz", 1}, {"\n", 1}, {"あい", 3}, {"\xF0\x9F\x98\x80!", 4}};
    // One call takes one whole character, not one byte: あい loses 3 of its 6 bytes, and the
    // four-byte character goes while the ! after it stays.
    for (const auto& c : cases) {
        StringInput input(c.input);
        Console console{display, &input};
        EXPECT_TRUE(keyPressed(console)) << c.input;
        EXPECT_EQ(input.consumed(), c.consumed) << c.input;
    }
    EXPECT_EQ(display.strokes.size(), 1u);

    // The end of the input answers yes, so a program that loops until a key is pressed does not
    // loop for ever.
    StringInput empty("");
    Console console{display, &empty};
    EXPECT_TRUE(keyPressed(console)) << "the end of input did not end the program";
}

}  // namespace
}  // namespace flyby
