#pragma once
// The headless display: every presented frame goes to a frame writer (and a
// trace line to the trace), lasting one frame time plus its idle wait, and
// after the requested number of frames the keyboard delivers one key, so
// the program ends the way it always does.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/display.hpp"
#include "platform/recorder/frame_writers.hpp"
#include "platform/recorder/output_file.hpp"

namespace flyby::recorder {

// One JSON object a line for each frame.
class TraceWriter {
public:
    // Throws RecordingFailure when the file cannot be created.
    explicit TraceWriter(const std::string& path);
    void write(const FrameInfo& frame);  // throws RecordingFailure
    void finish();                       // throws RecordingFailure
    void commit() { file_.commit(); }
    void discard() noexcept { file_.discard(); }

private:
    OutputFile file_;
    BufferedWriter out_;
};

// The trace's line for one frame, newline included, into `buffer`; gives
// its length.
std::size_t traceLine(const FrameInfo& frame, char* buffer, std::size_t size);

// A one-line progress bar on standard error, redrawn a few times a second.
class ProgressBar {
public:
    ProgressBar(bool shown, std::uint64_t total) : shown_(shown), total_(total) {}
    void update(std::uint64_t done);
    void clear();

private:
    bool shown_;
    bool drawn_ = false;
    std::uint64_t total_;
    std::int64_t lastDrawNs_ = 0;
};

class RecorderDisplay : public Display {
public:
    RecorderDisplay(FrameWriter& writer, TraceWriter* trace, std::uint64_t frames, double frameMilliseconds,
                    ProgressBar& progress)
        : writer_(writer), trace_(trace), frames_(frames), frameMilliseconds_(frameMilliseconds), progress_(progress)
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
    std::uint64_t presented_ = 0;
    std::optional<RecordingFailure> failure_;
};

}  // namespace flyby::recorder
