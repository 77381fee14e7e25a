// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// A display without a device for tests: it keeps what the program showed
// and hands out key strokes from a script.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/graphics_screen.hpp"

namespace flyby::testing {

class ScriptedDisplay : public Display {
public:
    // Strokes delivered by pollKeyStroke, one by one, after the given frame
    // has been presented (0: from the start).
    struct TimedStroke {
        std::uint64_t afterFrame;
        KeyStroke stroke;
    };

    // Whether the text layer showed its cursor and function-key row.
    struct TextShown {
        bool cursor, functionKeyRow;
    };

    std::vector<FrameInfo> frames;
    std::vector<TextShown> textShown;  // at each frame
    std::vector<std::vector<std::uint8_t>> framePixels;  // filled when keepPixels
    std::string console;
    std::deque<TimedStroke> strokes;
    bool keepPixels = false;
    // Whether the keyboard is gone once the script has run out, so that a
    // prompt ends instead of waiting for a key.
    bool keyboardGoneWhenEmpty = true;

    void presentFrame(const GraphicsScreen& screen, const FrameInfo& frame) override
    {
        frames.push_back(frame);
        textShown.push_back({screen.text().cursorShown(), screen.text().functionKeyRowShown()});
        if (keepPixels)
            framePixels.emplace_back(screen.pixels().begin(), screen.pixels().end());
    }
    bool pollKeyStroke(KeyStroke& stroke) override
    {
        if (strokes.empty() || strokes.front().afterFrame > frames.size())
            return false;
        stroke = strokes.front().stroke;
        strokes.pop_front();
        return true;
    }
    void writeConsole(const GraphicsScreen&, std::string_view text) override { console += text; }
    void waitForEvents(std::chrono::nanoseconds, bool) override {}
    bool keyboardGone() const override { return keyboardGoneWhenEmpty && strokes.empty(); }
};

// A byte stream from a string, for redirected standard input.
class StringInput : public ByteInput {
public:
    explicit StringInput(std::string bytes) : bytes_(std::move(bytes)) {}
    int readByte() override
    {
        if (position_ >= bytes_.size())
            return -1;
        return static_cast<unsigned char>(bytes_[position_++]);
    }
    std::size_t consumed() const { return position_; }

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

}  // namespace flyby::testing
