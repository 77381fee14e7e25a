// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// flyby in the browser: the functions the page (web/page.js) calls. The page
// starts a run with its query's text, clock and colours, calls
// flyby_advance from each animation-frame callback, puts the picture's
// changed box on its canvas and hands over its keydown events. Nothing here
// blocks: a wait is time owed before the next step, and the error report's
// prompt is polled by later steps.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/run.hpp"
#include "app/start_up.hpp"
#include "figure/utf8.hpp"
#include "system/clock.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/pc98_keys.hpp"
#include "system/settings.hpp"
#include "displays/web/animation_frames.hpp"
#include "displays/web/web_display.hpp"
#include "displays/web/web_keys.hpp"

namespace {

constexpr int exitUsage = 64;  // EX_USAGE

// The most an MS-DOS command tail holds: 127 bytes after its length byte,
// the closing carriage return among them.
constexpr std::size_t longestCommandLine = 126;

// The bytes a text took on the PC-9801, in Shift-JIS: one for ASCII and
// half-width katakana, two for any other character.
std::size_t shiftJisLength(std::string_view text)
{
    std::size_t bytes = 0;
    for (std::size_t at = 0; at < text.size();) {
        const flyby::utf8::Decoded d = flyby::utf8::decode(text, at);
        at += d.length;
        bytes += d.character < 0x80 || (d.character >= 0xFF61 && d.character <= 0xFF9F) ? 1 : 2;
    }
    return bytes;
}

// One run of the program on the page, from its start to its end.
struct Session {
    Session(std::string_view text, bool sixteenColourMode, std::unique_ptr<flyby::Clock> clock)
        : screen(sixteenColourMode), timeOfDay(std::move(clock)), console{display},
          run(text, console, screen, *timeOfDay)
    {
    }

    flyby::web::WebDisplay display;
    flyby::GraphicsScreen screen;
    std::unique_ptr<flyby::Clock> timeOfDay;
    flyby::Console console;
    flyby::Run run;
    flyby::web::AnimationFrames frames{display.frameTime()};
    flyby::Step last = flyby::Step::wait(0);
};

std::unique_ptr<Session> session;
std::string message;             // why the last start failed
std::int32_t changedBox[4] = {};  // left, top, width, height

enum Phase { running = 0, prompt = 1, ended = 2 };

}  // namespace

extern "C" {

// The longest command line flyby_start takes, in bytes as the PC-9801 held
// it; the page hands over no more than one character past it.
EMSCRIPTEN_KEEPALIVE int flyby_longest_text() { return static_cast<int>(longestCommandLine); }

// Starts a run (a new one, when one has run before): `text` is the command
// line, `clock` HH:MM:SS[.hh] or empty for the local time of day, `colours`
// "16", "8" or empty. 0, or 64 with flyby_message() saying what is wrong.
EMSCRIPTEN_KEEPALIVE int flyby_start(const char* text, const char* clock, const char* colours)
{
    session.reset();
    const std::string_view typed = text;
    if (shiftJisLength(typed) > longestCommandLine) {
        message = "?text= takes at most " + std::to_string(longestCommandLine) +
                  " characters (a double-byte one counts two), as the MS-DOS command line did";
        return exitUsage;
    }
    const std::string_view colourText = colours;
    if (colourText != "" && colourText != "16" && colourText != "8") {
        message = "?colours= takes 16 or 8";
        return exitUsage;
    }
    std::unique_ptr<flyby::Clock> time;
    if (*clock == '\0') {
        time = std::make_unique<flyby::SystemClock>();
    } else if (const auto reading = flyby::parseClockText(clock)) {
        time = std::make_unique<flyby::FixedClock>(*reading);
    } else {
        message = "?clock= takes a time of day as HH:MM:SS or HH:MM:SS.hh";
        return exitUsage;
    }
    // Read as a command line is: leading spaces dropped, a-z upper-cased.
    session = std::make_unique<Session>(flyby::commandLineText(std::span{&typed, 1}), colourText != "8",
                                        std::move(time));
    return 0;
}

EMSCRIPTEN_KEEPALIVE const char* flyby_message() { return message.c_str(); }

// One animation-frame callback at `nowMs`: the run's phase after it.
EMSCRIPTEN_KEEPALIVE int flyby_advance(double nowMs)
{
    if (!session)
        return ended;
    Session& s = *session;
    s.last = s.frames.advance(nowMs, s.display.keyWaiting(), [&s] { return s.run.step(); });
    if (s.last.ended)
        return ended;
    return s.last.untilKey ? prompt : running;
}

EMSCRIPTEN_KEEPALIVE int flyby_status() { return session && session->last.ended ? session->last.status : 0; }

EMSCRIPTEN_KEEPALIVE double flyby_frames()
{
    return session ? static_cast<double>(session->display.framesShown()) : 0.0;
}

// The picture: 640x400 RGBA pixels.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* flyby_pixels() { return session ? session->display.rgba() : nullptr; }

// The box of the picture changed since the last call, as left, top, width,
// height (width 0: nothing changed).
EMSCRIPTEN_KEEPALIVE const std::int32_t* flyby_changed_box()
{
    const flyby::PixelBox box = session ? session->display.takeChangedBox() : flyby::PixelBox{};
    changedBox[0] = box.left;
    changedBox[1] = box.top;
    changedBox[2] = box.empty() ? 0 : box.right - box.left + 1;
    changedBox[3] = box.empty() ? 0 : box.bottom - box.top + 1;
    return changedBox;
}

// A keydown: its DOM key and code values and the modifier bits of
// web_keys.hpp. Gives 1 when the key is one the program sees (queued while
// the run goes on), plus 2 when it toggles full screen (GRPH+RETURN).
EMSCRIPTEN_KEEPALIVE int flyby_key(const char* key, const char* code, unsigned modifiers)
{
    const flyby::pc98::KeyDown down = flyby::web::translateKeyDown(key, code, modifiers);
    const bool live = session && !session->last.ended;
    if (live && down.breakRequest)
        flyby::pc98::recordBreakRequest();
    if (live && down.hasStroke)
        session->display.pushKeyStroke(down.stroke);
    return (down.hasStroke ? 1 : 0) | (down.toggleFullscreen ? 2 : 0);
}

}  // extern "C"
