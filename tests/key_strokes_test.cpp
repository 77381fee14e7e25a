// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "platform/key_strokes.hpp"

#include <gtest/gtest.h>

namespace flyby {
namespace {

// Fills the ring, drains part of it, refills it and empties it, with bytes that number the strokes
// in the order they were given. A stroke lost, repeated or out of order therefore shows as a wrong
// byte.
TEST(KeyStrokes, OldestFirstAndAFullBufferDropsWhatComesAfter)
{
    KeyStrokes strokes;
    KeyStroke got;
    EXPECT_FALSE(strokes.pop(got));
    for (std::size_t i = 0; i < KeyStrokes::capacity; ++i)
        EXPECT_TRUE(strokes.push(KeyStroke::byte(static_cast<std::uint8_t>(i))));
    EXPECT_FALSE(strokes.push(KeyStroke::byte(0xEE))) << "a full buffer took one more";
    // Taking some and giving more wraps round the ring in order.
    for (std::uint8_t i = 0; i < 10; ++i) {
        ASSERT_TRUE(strokes.pop(got));
        EXPECT_EQ(got.bytes[0], i);
    }
    for (std::uint8_t i = 0; i < 10; ++i)
        EXPECT_TRUE(strokes.push(KeyStroke::byte(static_cast<std::uint8_t>(100 + i))));
    // What is left of the first filling comes before the ten refills, numbered from 100.
    for (std::size_t i = 10; i < KeyStrokes::capacity + 10; ++i) {
        ASSERT_TRUE(strokes.pop(got));
        EXPECT_EQ(got.bytes[0], i < KeyStrokes::capacity ? i : 100 + (i - KeyStrokes::capacity));
    }
    EXPECT_TRUE(strokes.empty());
}

}  // namespace
}  // namespace flyby
