// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The headless display: every presented frame goes to a frame writer (and a
// trace line to the trace), lasting one frame time plus its idle wait, and
// after the requested number of frames the keyboard delivers one key, so
// the program ends the way it always does. No time passes here and nothing
// is read; the first failed write stops the recording, with its status.
// Uses the frame writers, the trace writer and the progress bar beside it.

#include <cstdint>
#include <optional>

#include "platform/display.hpp"
#include "displays/recorder/frame_writers.hpp"
#include "displays/recorder/output_file.hpp"
#include "displays/recorder/progress_bar.hpp"
#include "displays/recorder/trace_writer.hpp"

namespace flyby::recorder {

class RecorderDisplay : public Display {
public:
    // The run-time error report goes to reportFd: standard output, as the
    // console's text always has, but standard error where standard output
    // carries the recording or the trace.
    RecorderDisplay(FrameWriter& writer, TraceWriter* trace, std::uint64_t frames, double frameMilliseconds,
                    ProgressBar& progress, int reportFd)
        : writer_(writer), trace_(trace), frames_(frames), frameMilliseconds_(frameMilliseconds), progress_(progress),
          reportFd_(reportFd)
    {
    }

    void presentFrame(const GraphicsScreen& screen, const FrameInfo& frame) override;
    bool pollKeyStroke(KeyStroke& stroke) override;
    void writeConsole(const GraphicsScreen& screen, std::string_view text) override;
    // No time passes here: a wait only lengthens the frame being made.
    void waitForEvents(std::chrono::nanoseconds, bool) override {}
    std::optional<int> endRequested() const override;
    bool keyboardGone() const override { return true; }

    std::uint64_t framesPresented() const { return presented_; }
    // Why the recording stopped, when its output failed.
    const std::optional<RecordingFailure>& failure() const { return failure_; }

private:
    FrameWriter& writer_;
    TraceWriter* trace_;
    std::uint64_t frames_;
    double frameMilliseconds_;
    ProgressBar& progress_;
    int reportFd_;
    std::uint64_t presented_ = 0;
    std::optional<RecordingFailure> failure_;
};

}  // namespace flyby::recorder
