// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// What each terminal picture costs over a flight of 3000 frames: bytes a
// frame written to the terminal, and the time a frame's painting takes
// beside a bare clear of the framebuffer measured in the same run. Braille
// at 160x50 cells, sixel and kitty at scale 1.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>

#include "platform/graphics_screen.hpp"
#include "displays/terminal/braille_picture.hpp"
#include "displays/terminal/kitty_picture.hpp"
#include "displays/terminal/sixel_picture.hpp"
#include "displays/terminal/terminal_colours.hpp"
#include "support/headless_run.hpp"

namespace {

using namespace flyby;
using Seconds = std::chrono::duration<double>;

constexpr int flightFrames = 3000;

// The median of several timings of a bare clear: the 640x400 framebuffer
// filled once.
double clearSeconds()
{
    static std::array<std::uint8_t, screenWidth * screenHeight> framebuffer;
    constexpr int rounds = 4000;
    std::array<double, 9> timings{};
    for (double& timing : timings) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            std::memset(framebuffer.data(), i & 15, framebuffer.size());
            benchmark::DoNotOptimize(framebuffer.data());
            benchmark::ClobberMemory();
        }
        timing = Seconds(std::chrono::steady_clock::now() - start).count() / rounds;
    }
    std::sort(timings.begin(), timings.end());
    return timings[timings.size() / 2];
}

std::unique_ptr<terminal::Painter> painterFor(int mode)
{
    switch (mode) {
    case 1: return std::make_unique<terminal::SixelPainter>();
    case 2: return std::make_unique<terminal::KittyPainter>();
    default: break;
    }
    return std::make_unique<terminal::BraillePainter>(terminal::paletteSequences(terminal::ColourDepth::palette256));
}

// state.range(0): 0 braille, 1 sixel, 2 kitty. The frames are made
// untimed; only the painting is timed.
void BM_Picture(benchmark::State& state)
{
    const std::unique_ptr<terminal::Painter> painter = painterFor(static_cast<int>(state.range(0)));
    // Braille's 160x50 cells; room for scale 1 exactly for the others.
    painter->resize(state.range(0) == 0 ? terminal::TerminalSize{160, 50, 0, 0} : terminal::TerminalSize{100, 40, 10, 20});
    double bytes = 0, seconds = 0, frames = 0;
    for (auto _ : state) {
        testing::HeadlessRun run;
        run.frames(1);
        painter->paint(run.screen().pixels(), run.screen().litBox(), true);
        for (int i = 1; i < flightFrames; ++i) {
            state.PauseTiming();
            run.frames(1);
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            bytes += static_cast<double>(painter->paint(run.screen().pixels(), run.screen().litBox(), false).size());
            seconds += Seconds(std::chrono::steady_clock::now() - start).count();
            ++frames;
        }
    }
    const double clear = clearSeconds();
    state.counters["bytes_per_frame"] = bytes / frames;
    state.counters["us_per_frame"] = 1e6 * seconds / frames;
    state.counters["clear_us"] = 1e6 * clear;
    state.counters["ratio_to_clear"] = seconds / frames / clear;  // goal for sixel and kitty: 25 or less
}
BENCHMARK(BM_Picture)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
