// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// What the program asks of a device. Each display (window, terminal,
// recorder) implements this small set; everything else about the old
// machine's screen and keyboard is device-free and shared.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "system/byte_input.hpp"

namespace flyby {

class GraphicsScreen;

// One key stroke as the old keyboard delivered it: one byte, or a two-byte
// code of a function, cursor or editing key (0x80 xx or 0xFF xx), or one
// whole UTF-8 character; with the GRPH and CTRL state at that moment.
struct KeyStroke {
    std::array<std::uint8_t, 4> bytes{};
    std::uint8_t length = 0;
    bool grph = false;
    bool ctrl = false;

    static KeyStroke byte(std::uint8_t b, bool grph = false, bool ctrl = false)
    {
        KeyStroke k;
        k.bytes[0] = b;
        k.length = 1;
        k.grph = grph;
        k.ctrl = ctrl;
        return k;
    }
    static KeyStroke code(std::uint8_t first, std::uint8_t second, bool grph = false, bool ctrl = false)
    {
        KeyStroke k = byte(first, grph, ctrl);
        k.bytes[1] = second;
        k.length = 2;
        return k;
    }
};

// What the frame loop knows about the frame it has just drawn; the recorder
// traces it, the others may ignore it.
struct FrameInfo {
    std::uint64_t frameNumber = 0;  // 1 for the first frame of the run
    float depthStep = 0, spinAngle = 0;
    float figureX = 0, figureY = 0, figureColour = 0;
    float frameOriginX = 0, frameOriginY = 0;
    double idlePasses = 0;     // passes of this frame's idle loop
    double idleMicroseconds = 0;  // the time those passes stand for
    int colourDrawn = 0;       // the colour number the lines were put in
};

class Display {
public:
    virtual ~Display() = default;

    // A finished frame: show it whole (or record it). Never sleeps: the
    // pacing is the loop's.
    virtual void presentFrame(const GraphicsScreen& screen, const FrameInfo& frame) = 0;

    // The next key stroke from the keyboard, without waiting for one to
    // begin; false when none is waiting.
    virtual bool pollKeyStroke(KeyStroke& stroke) = 0;

    // Console output has been written to the screen's text layer; show it,
    // and echo it where the display's standard output goes. UTF-8, '\n'
    // line breaks.
    virtual void writeConsole(const GraphicsScreen& screen, std::string_view text) = 0;

    // Sleeps for at most `timeout`, handling the device's events meanwhile
    // (a redraw after a resize, the close button). Returns early when a
    // signal arrives, when the device ends the run, and, with `wakeOnKey`,
    // when a key stroke may be waiting.
    virtual void waitForEvents(std::chrono::nanoseconds timeout, bool wakeOnKey) = 0;

    // Set once the device has ended the run (the window closed, the output
    // failed): the status to exit with.
    virtual std::optional<int> endRequested() const { return std::nullopt; }

    // True when no key stroke can ever come (no keyboard, or it went away).
    virtual bool keyboardGone() const { return false; }

    // What one frame stands for on this device: one display refresh unless
    // the settings say otherwise.
    virtual std::chrono::nanoseconds frameTime() const { return std::chrono::nanoseconds{16'666'667}; }
};

// The console the program talks to: the display's keyboard and text layer,
// or redirected standard input, and whether output is redirected.
struct Console {
    Display& display;
    ByteInput* redirectedInput = nullptr;  // set when standard input is not the keyboard
    bool outputRedirected = false;
    double passMicroseconds = 20.0;        // what one idle pass stands for
    // SIGINT is Ctrl+C, a key; the recorder has no keyboard and takes it as
    // an interruption that ends the run with this status instead.
    std::optional<int> interruptEndsWith = std::nullopt;
};

}  // namespace flyby
