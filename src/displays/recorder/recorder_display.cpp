// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The recorder display's five calls; the writing itself is the writers'.

#include "displays/recorder/recorder_display.hpp"

#include <utility>

#include "system/system_calls.hpp"

namespace flyby::recorder {

void RecorderDisplay::presentFrame(const GraphicsScreen& screen, const FrameInfo& frame)
{
    if (failure_)
        return;
    try {
        // The frame's lines are its only colour, as the screen stores it.
        const int lineColour = frame.colourDrawn & (screen.sixteenColourMode() ? 15 : 7);
        writer_.addFrame(screen, lineColour, frameMilliseconds_ + frame.idleMicroseconds / 1000.0);
        if (trace_ != nullptr)
            trace_->write(frame);
    } catch (RecordingFailure& failure) {
        failure_ = std::move(failure);
        return;
    }
    ++presented_;
    progress_.update(presented_);
}

std::optional<int> RecorderDisplay::endRequested() const
{
    if (failure_)
        return failure_->status;
    return std::nullopt;
}

bool RecorderDisplay::pollKeyStroke(KeyStroke& stroke)
{
    if (presented_ < frames_)
        return false;
    stroke = KeyStroke::byte(' ');
    return true;
}

void RecorderDisplay::writeConsole(const GraphicsScreen&, std::string_view text)
{
    progress_.clear();
    // The console's text is the run's own report; where its stream fails,
    // there is nowhere left to say so.
    writeAll(reportFd_, text);
}

}  // namespace flyby::recorder
