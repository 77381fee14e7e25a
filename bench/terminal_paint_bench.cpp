// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// What the terminal display writes during a flight at 160x50 cells: the
// changed cells beside a redraw of every cell, and the time a frame's
// painting takes.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/graphics_screen.hpp"
#include "support/headless_run.hpp"
#include "displays/terminal/braille_picture.hpp"
#include "displays/terminal/terminal_colours.hpp"

namespace {

using namespace flyby;

constexpr int benchColumns = 160;
constexpr int benchRows = 50;

// Presents each frame to two painters: the one that writes changes, and one
// that writes every cell.
class MeasuringDisplay : public Display {
public:
    MeasuringDisplay()
        : changes_(terminal::paletteSequences(terminal::ColourDepth::palette256)),
          everyCell_(terminal::paletteSequences(terminal::ColourDepth::palette256))
    {
        changes_.resize(benchColumns, benchRows);
        everyCell_.resize(benchColumns, benchRows);
    }
    void presentFrame(const GraphicsScreen& screen, const FrameInfo&) override
    {
        changeBytes += static_cast<double>(changes_.paint(screen.pixels(), screen.litBox(), frames == 0).size());
        everyCellBytes += static_cast<double>(everyCell_.paint(screen.pixels(), screen.litBox(), true).size());
        ++frames;
    }
    bool pollKeyStroke(KeyStroke&) override { return false; }
    void writeConsole(const GraphicsScreen&, std::string_view) override {}
    void waitForEvents(std::chrono::nanoseconds, bool) override {}

    double changeBytes = 0, everyCellBytes = 0;
    double frames = 0;

private:
    terminal::BraillePainter changes_, everyCell_;
};

void BM_BytesPerFrame(benchmark::State& state)
{
    MeasuringDisplay display;
    testing::HeadlessRun run("", &display);
    for (auto _ : state)
        run.frames(1);
    state.counters["changed_bytes_per_frame"] = display.changeBytes / display.frames;
    state.counters["every_cell_bytes_per_frame"] = display.everyCellBytes / display.frames;
    state.counters["ratio"] = display.changeBytes / display.everyCellBytes;
}
BENCHMARK(BM_BytesPerFrame)->Iterations(3000);

// Only the painting of a frame's changes: the frames are made untimed.

void BM_PaintChanges(benchmark::State& state)
{
    testing::HeadlessRun run;
    run.step();  // start-up: the screen is cleared
    terminal::BraillePainter painter(terminal::paletteSequences(terminal::ColourDepth::palette256));
    painter.resize(benchColumns, benchRows);
    painter.paint(run.screen().pixels(), run.screen().litBox(), true);
    for (auto _ : state) {
        state.PauseTiming();
        run.frames(1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(painter.paint(run.screen().pixels(), run.screen().litBox(), false).size());
    }
}
BENCHMARK(BM_PaintChanges)->Iterations(3000);

}  // namespace
