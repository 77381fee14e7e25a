/*
 * Stands in for a screen and keyboard while recording: presented frames go to a frame writer and
 * optionally to a JSON trace, with progress on standard error. RecorderDisplay catches the first
 * output failure, keeps it and ignores later frames, and endRequested then reports its status. The
 * count of presented frames drives both the progress bar and the key that ends the run. A trace
 * must be finished before it is committed, because only finish flushes its buffer.
 */
#include "platform/recorder/recorder_display.hpp"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/graphics_screen.hpp"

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
    // snprintf returns the length it wanted, or a negative value on error. For a 512 byte buffer,
    // 600 becomes 511 and -1 becomes 0. The size must be at least 1, or the subtraction wraps.
    return std::min(static_cast<std::size_t>(std::max(length, 0)), size - 1);
}

// The writer borrows the file's descriptor, so file_ has to stay declared before out_ in the
// class.
TraceWriter::TraceWriter(const std::string& path) : file_(path), out_(file_.fd()) {}

void TraceWriter::write(const FrameInfo& frame)
{
    char line[512];
    out_.write(line, traceLine(frame, line, sizeof line));
    // The buffered writer only records errors, so this check turns them into an exception. A
    // failure may surface some frames late, once the buffer is flushed.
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
    // Redraws at most every 200 ms, except that the first call and a finished count always draw,
    // so the bar ends full.
    if (drawn_ && ns - lastDrawNs_ < 200'000'000 && done < total_)
        return;
    lastDrawNs_ = ns;
    constexpr int barWidth = 30;
    // Rounds down: 50 of 200 frames gives 7.5, so 7 marks, and the bar fills only when done
    // reaches the total.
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
    // Return to the first column, then erase to the end of the line. The size less one leaves out
    // the terminating null.
    static const char erase[] = "\r\033[K";
    if (::write(STDERR_FILENO, erase, sizeof erase - 1) < 0) {
        // Nothing more can be done about a terminal that went away.
    }
    drawn_ = false;
}

// ---- display ----------------------------------------------------------------

void RecorderDisplay::presentFrame(const GraphicsScreen& screen, const FrameInfo& frame)
{
    if (failure_)
        return;
    try {
        // The idle wait is in microseconds: a 20 ms frame with 5000 of idle lasts 25 ms.
        writer_.addFrame(screen, frameMilliseconds_ + frame.idleMicroseconds / 1000.0);
        if (trace_ != nullptr)
            trace_->write(frame);
    } catch (RecordingFailure& failure) {
        // The exception stops here and is kept for endRequested and failure(). The failed frame is
        // not counted, even if only its trace line failed.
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
    // Once the count is reached, each poll delivers a space, not just the first.
    if (presented_ < frames_)
        return false;
    stroke = KeyStroke::byte(' ');
    return true;
}

void RecorderDisplay::writeConsole(const GraphicsScreen&, std::string_view text)
{
    // Takes the bar off the line first, so the text does not run on from it; the next update may
    // draw it again.
    progress_.clear();
    while (!text.empty()) {
        // write may accept only part of the text, so the loop goes on with the rest. An error
        // drops what remains, without failing the recording.
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0)
            break;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace flyby::recorder
