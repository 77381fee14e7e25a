// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "programs/recording.hpp"

#include <unistd.h>

#include <memory>

#include "app/run.hpp"
#include "platform/graphics_screen.hpp"
#include "displays/recorder/frame_writers.hpp"
#include "displays/recorder/output_file.hpp"
#include "displays/recorder/progress_bar.hpp"
#include "displays/recorder/recorder_display.hpp"
#include "displays/recorder/trace_writer.hpp"
#include "system/signals.hpp"

namespace flyby::recorder {

// Opens the optional trace and then the frame writer, runs the program headless against a display
// that holds both, and keeps or drops the two outputs together. A failure to open, a run that ends
// with a status other than 0, or a failure while finishing goes through discardAll before the
// outcome is returned. Only status 0 from the run leads on to finish and commit.
RecordOutcome record(const RecordOptions& options)
{
    std::unique_ptr<TraceWriter> trace;
    std::unique_ptr<FrameWriter> writer;
    // Either pointer may still be null here: the trace is optional, and it is opened first, so its
    // failure comes before there is a writer.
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
    // When either output is "-", the display gets standard error's descriptor, so that what it
    // sends there stays out of the data.
    const bool dataOnStandardOutput = options.out == "-" || options.trace == "-";
    RecorderDisplay display(*writer, trace.get(), options.frames, 1000.0 / options.fps, progress,
                            dataOnStandardOutput ? STDERR_FILENO : STDOUT_FILENO);
    auto screen = std::make_unique<GraphicsScreen>(options.sixteenColourMode);
    Console console{display, nullptr, true, options.passMicroseconds, exitInterrupted};
    ChosenClock clock(options.clock);
    // No time passes headless: the waits only lengthen the frames.
    Run run(options.commandLine, console, *screen, clock);
    const int status = runToTheEnd(run);
    progress.clear();

    if (status != 0) {
        discardAll();
        // The display's own failure comes first because it carries the message and errno. An
        // interruption is tested before the general signal case and so keeps its own wording.
        if (display.failure())
            return {status, display.failure()->message, display.failure()->error};
        if (status == exitInterrupted)
            return {status, "interrupted; nothing was written"};
        // Statuses above 128 are 128 plus a signal number: 143 gives 15, SIGTERM.
        if (status > 128)
            return {status, std::string("stopped by ") + signals::name(status - 128) + "; nothing was written"};
        return {status, {}};  // a run-time error, reported already
    }
    // Both outputs are finished before either is committed, so an error in finishing one leaves
    // neither committed.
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
    return {0, {}, 0, writer->notice()};
}

}  // namespace flyby::recorder
