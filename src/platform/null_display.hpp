// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// A display with no device: frames go nowhere, no time passes and no key
// ever comes. Reference frames, benchmarks and the fuzzer run the program on
// it.

#include "platform/display.hpp"

namespace flyby {

class NullDisplay final : public Display {
public:
    void presentFrame(const GraphicsScreen&, const FrameInfo&) override {}
    bool pollKeyStroke(KeyStroke&) override { return false; }
    void writeConsole(const GraphicsScreen&, std::string_view) override {}
    void waitForEvents(std::chrono::nanoseconds, bool) override {}
    bool keyboardGone() const override { return true; }
};

}  // namespace flyby
