// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// What one step of a run says comes next. Whoever owns the loop (a native
// main, the browser's animation-frame callback, the screensaver) calls the
// step, lets the time it asks for pass, and calls it again until it ends.

namespace flyby {

struct Step {
    bool ended = false;
    int status = 0;               // the exit status, once ended
    bool frameShown = false;      // a frame was finished: one frame time passes
    double waitMicroseconds = 0;  // time that passes without drawing (idle passes, pauses)
    bool untilKey = false;        // a key stroke may cut the wait short (a prompt)

    static Step frame() { return {.frameShown = true}; }
    static Step wait(double microseconds) { return {.waitMicroseconds = microseconds}; }
    static Step waitForKey(double microseconds) { return {.waitMicroseconds = microseconds, .untilKey = true}; }
    static Step end(int status) { return {.ended = true, .status = status}; }
};

}  // namespace flyby
