#include "platform/recorder/recorder_display.hpp"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>

#include "app/program.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/host.hpp"
#include "platform/program_end.hpp"
#include "platform/recorder/recording.hpp"
#include "platform/signals.hpp"

namespace flyby::recorder {

// ---- trace ----------------------------------------------------------------

std::size_t traceLine(const FrameInfo& f, char* buffer, std::size_t size)
{
    // Nine significant digits read back to the same single.
    const int length = std::snprintf(
        buffer, size,
        "{\"frame\":%llu,\"depthStep\":%.9g,\"spinAngle\":%.9g,\"figureX\":%.9g,\"figureY\":%.9g,"
        "\"figureColour\":%.9g,\"frameOriginX\":%.9g,\"frameOriginY\":%.9g,\"idlePasses\":%.0f,\"colour\":%d}\n",
        static_cast<unsigned long long>(f.frameNumber), static_cast<double>(f.depthStep),
        static_cast<double>(f.spinAngle), static_cast<double>(f.figureX), static_cast<double>(f.figureY),
        static_cast<double>(f.figureColour), static_cast<double>(f.frameOriginX),
        static_cast<double>(f.frameOriginY), f.idlePasses, f.colourDrawn);
    return std::min(static_cast<std::size_t>(std::max(length, 0)), size - 1);
}

TraceWriter::TraceWriter(const std::string& path) : file_(path), out_(file_.fd()) {}

void TraceWriter::write(const FrameInfo& frame)
{
    char line[512];
    out_.write(line, traceLine(frame, line, sizeof line));
    out_.check(file_.name());
}

void TraceWriter::finish()
{
    out_.flush();
    out_.check(file_.name());
    file_.close();
}

// ---- progress ---------------------------------------------------------------

void ProgressBar::update(std::uint64_t done)
{
    if (!shown_)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t ns = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    if (drawn_ && ns - lastDrawNs_ < 200'000'000 && done < total_)
        return;
    lastDrawNs_ = ns;
    constexpr int barWidth = 30;
    const int filled = static_cast<int>(static_cast<double>(done) / static_cast<double>(total_) * barWidth);
    char bar[barWidth + 1];
    for (int i = 0; i < barWidth; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[barWidth] = '\0';
    char line[160];
    const int length = std::snprintf(line, sizeof line, "\rflyby-record [%s] %llu/%llu frames", bar,
                                     static_cast<unsigned long long>(done), static_cast<unsigned long long>(total_));
    if (length > 0 && ::write(STDERR_FILENO, line, std::min(static_cast<std::size_t>(length), sizeof line - 1)) > 0)
        drawn_ = true;
}

void ProgressBar::clear()
{
    if (!drawn_)
        return;
    static const char erase[] = "\r\033[K";
    if (::write(STDERR_FILENO, erase, sizeof erase - 1) < 0) {
        // Nothing more can be done about a terminal that went away.
    }
    drawn_ = false;
}

// ---- display ----------------------------------------------------------------

void RecorderDisplay::checkSignals()
{
    if (signals::takeInterrupt())
        throw ProgramEnd{exitInterrupted};
    signals::checkTermination();
}

void RecorderDisplay::presentFrame(const GraphicsScreen& screen, const FrameInfo& frame)
{
    checkSignals();
    try {
        writer_.addFrame(screen, frameMilliseconds_ + waitedMicroseconds_ / 1000.0);
        if (trace_ != nullptr)
            trace_->write(frame);
    } catch (RecordingFailure& failure) {
        failure_ = std::move(failure);
        throw ProgramEnd{failure_->status};
    }
    waitedMicroseconds_ = 0;
    ++presented_;
    progress_.update(presented_);
}

void RecorderDisplay::wait(double microseconds)
{
    waitedMicroseconds_ += microseconds;
    checkSignals();
}

bool RecorderDisplay::pollKeyStroke(KeyStroke& stroke)
{
    checkSignals();
    if (presented_ < frames_)
        return false;
    stroke = KeyStroke::byte(' ');
    return true;
}

bool RecorderDisplay::waitKeyStroke(KeyStroke&)
{
    return false;  // there is no keyboard to wait for
}

void RecorderDisplay::writeConsole(const GraphicsScreen&, std::string_view text)
{
    progress_.clear();
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0)
            break;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// ---- the run ----------------------------------------------------------------

namespace {

const char* signalName(int number)
{
    switch (number) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return "a signal";
    }
}

}  // namespace

RecordOutcome record(const RecordOptions& options)
{
    std::unique_ptr<TraceWriter> trace;
    std::unique_ptr<FrameWriter> writer;
    auto discardAll = [&] {
        if (writer)
            writer->discard();
        if (trace)
            trace->discard();
    };
    try {
        if (!options.trace.empty())
            trace = std::make_unique<TraceWriter>(options.trace);
        writer = openFrameWriter(options.format, {options.out, options.sixteenColourMode, options.scale, options.fps,
                                                  options.frames});
    } catch (const RecordingFailure& failure) {
        discardAll();
        return {failure.status, failure.message, failure.error};
    }

    ProgressBar progress(options.progress, options.frames);
    RecorderDisplay display(*writer, trace.get(), options.frames, 1000.0 / options.fps, progress);
    auto screen = std::make_unique<GraphicsScreen>(options.sixteenColourMode);
    Console console{display, nullptr, true, options.passMicroseconds};
    FixedClock clock(options.clock);
    const int status = runProgram(options.commandLine, console, *screen, clock);
    progress.clear();

    if (status != 0) {
        discardAll();
        if (display.failure())
            return {status, display.failure()->message, display.failure()->error};
        if (status == exitInterrupted)
            return {status, "interrupted; nothing was written"};
        if (status > 128)
            return {status, std::string("stopped by ") + signalName(status - 128) + "; nothing was written"};
        return {status, {}};  // a run-time error, reported already
    }
    try {
        writer->finish();
        if (trace)
            trace->finish();
        writer->commit();
        if (trace)
            trace->commit();
    } catch (const RecordingFailure& failure) {
        discardAll();
        return {failure.status, failure.message, failure.error};
    }
    return {};
}

}  // namespace flyby::recorder
