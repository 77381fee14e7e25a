// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// One frame of the animation (spawn when due, counters, projection, clear,
// 29 lines, key test) beside a bare clear of the framebuffer.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>

#include "platform/graphics_screen.hpp"
#include "support/headless_run.hpp"

namespace {

constexpr int framesPerFlight = 30;

struct Fixture {
    flyby::testing::HeadlessRun run;

    void flight()
    {
        run.frames(framesPerFlight);
        benchmark::DoNotOptimize(run.screen().pixels().data());
    }
};

auto framebuffer = std::make_unique<std::array<std::uint8_t, flyby::screenWidth * flyby::screenHeight>>();

void bareClear()
{
    std::memset(framebuffer->data(), 0, framebuffer->size());
    benchmark::DoNotOptimize(framebuffer->data());
    benchmark::ClobberMemory();
}

// Whole flights, reported per frame.
void BM_Frame(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
        f.flight();
    state.SetItemsProcessed(state.iterations() * framesPerFlight);
}
BENCHMARK(BM_Frame);

void BM_BareClear(benchmark::State& state)
{
    for (auto _ : state)
        bareClear();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareClear);

// Both in the same loop, so the ratio compares like with like.
void BM_FrameOverBareClear(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Fixture f;
    Clock::duration frames{}, clears{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f.flight();
        const auto t1 = Clock::now();
        for (int i = 0; i < framesPerFlight; ++i)
            bareClear();
        const auto t2 = Clock::now();
        frames += t1 - t0;
        clears += t2 - t1;
    }
    const double perFrame = std::chrono::duration<double, std::nano>(frames).count() /
                            static_cast<double>(state.iterations() * framesPerFlight);
    const double perClear = std::chrono::duration<double, std::nano>(clears).count() /
                            static_cast<double>(state.iterations() * framesPerFlight);
    state.counters["frame_ns"] = perFrame;
    state.counters["clear_ns"] = perClear;
    state.counters["ratio"] = perFrame / perClear;  // goal: at most 1.3
}
BENCHMARK(BM_FrameOverBareClear);

}  // namespace
