#pragma once
// What the program asks of a device. Each display (window, terminal,
// recorder) implements this small set; everything else about the old
// machine's screen and keyboard is device-free and shared.

#include <array>
#include <cstdint>
#include <string_view>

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
    int colourDrawn = 0;       // the colour number the lines were put in
};

class Display {
public:
    virtual ~Display() = default;

    // A finished frame: show it whole (or record it), then pace to one frame
    // time. May throw ProgramEnd (window closed, terminating signal).
    virtual void presentFrame(const GraphicsScreen& screen, const FrameInfo& frame) = 0;

    // Time that passes without drawing: the idle loop's passes and the error
    // report's pause. Sleeps (staying responsive) or, for the recorder, adds
    // to the frame's duration. May throw ProgramEnd.
    virtual void wait(double microseconds) = 0;

    // The next key stroke from the keyboard, without waiting for one to
    // begin; false when none is waiting.
    virtual bool pollKeyStroke(KeyStroke& stroke) = 0;

    // Waits for a key stroke (the error report's prompt); false when the
    // keyboard is gone and no key can come.
    virtual bool waitKeyStroke(KeyStroke& stroke) = 0;

    // Console output has been written to the screen's text layer; show it,
    // and echo it where the display's standard output goes. UTF-8, '\n'
    // line breaks.
    virtual void writeConsole(const GraphicsScreen& screen, std::string_view text) = 0;
};

// Standard input as a stream of bytes, for runs whose input is redirected.
class ByteInput {
public:
    virtual ~ByteInput() = default;
    // The next byte, or -1 at the end of the input.
    virtual int readByte() = 0;
};

// The console the program talks to: the display's keyboard and text layer,
// or redirected standard input, and whether output is redirected.
struct Console {
    Display& display;
    ByteInput* redirectedInput = nullptr;  // set when standard input is not the keyboard
    bool outputRedirected = false;
    double passMicroseconds = 20.0;        // what one idle pass stands for
};

}  // namespace flyby
