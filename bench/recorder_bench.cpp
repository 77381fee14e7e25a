// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// What recording costs: a 300-frame GIF of the default run, against the
// cheapest thing a frame can do, clearing the 640x400 framebuffer once.
// Both are timed in turns, each as the median of its timings and in the
// thread's own CPU time, so a machine busy with other work slows both
// alike and the ratio stays put; the wall time is given beside it.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics_screen.hpp"
#include "programs/recording.hpp"

namespace {

using Framebuffer = std::array<std::uint8_t, flyby::screenWidth * flyby::screenHeight>;
using Clock = std::chrono::steady_clock;

// Seconds of CPU time this thread has used.
double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr std::uint64_t recordedFrames = 300;

double median(std::vector<double> timings)
{
    if (timings.empty())
        return 0;
    std::sort(timings.begin(), timings.end());
    return timings[timings.size() / 2];
}

// One bare clear of the framebuffer, in seconds: the median of a few
// batches, as one batch swings with what else the machine is doing.
double clearSeconds(Framebuffer& framebuffer)
{
    constexpr int rounds = 200;
    std::vector<double> timings(5);
    for (double& timing : timings) {
        const double start = threadSeconds();
        for (int i = 0; i < rounds; ++i) {
            std::memset(framebuffer.data(), 0, framebuffer.size());
            benchmark::DoNotOptimize(framebuffer.data());
            benchmark::ClobberMemory();
        }
        timing = (threadSeconds() - start) / rounds;
    }
    return median(std::move(timings));
}

void BM_ClearFramebuffer(benchmark::State& state)
{
    static Framebuffer framebuffer;
    for (auto _ : state) {
        std::memset(framebuffer.data(), 0, framebuffer.size());
        benchmark::DoNotOptimize(framebuffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearFramebuffer);

void recordGif(benchmark::State& state, int scale)
{
    static Framebuffer framebuffer;
    char pattern[] = "/tmp/flyby-recorder-bench.XXXXXX";
    const std::filesystem::path directory = ::mkdtemp(pattern);
    flyby::recorder::RecordOptions options;
    options.frames = recordedFrames;
    options.out = directory / "bench.gif";
    options.format = flyby::recorder::Format::gif;
    options.scale = scale;
    std::vector<double> frameTimings;
    std::vector<double> wallTimings;
    std::vector<double> clearTimings;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuStart = threadSeconds();
        const bool recorded = flyby::recorder::record(options).status == 0;
        const double cpu = threadSeconds() - cpuStart;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!recorded) {
            state.SkipWithError("the recording failed");
            break;
        }
        state.PauseTiming();
        frameTimings.push_back(cpu / recordedFrames);
        wallTimings.push_back(elapsed / recordedFrames);
        clearTimings.push_back(clearSeconds(framebuffer));
        state.ResumeTiming();
    }
    const double frame = median(std::move(frameTimings));
    const double clear = median(std::move(clearTimings));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * recordedFrames));
    state.counters["frame_us"] = frame * 1e6;
    state.counters["wall_frame_us"] = median(std::move(wallTimings)) * 1e6;
    state.counters["clear_us"] = clear * 1e6;
    state.counters["ratio_to_clear"] = clear > 0 ? frame / clear : 0;  // goal at scale 1: 4 or less
    state.counters["gif_bytes"] = static_cast<double>(std::filesystem::file_size(options.out));
    std::filesystem::remove_all(directory);
}

void BM_RecordGif(benchmark::State& state) { recordGif(state, 1); }
BENCHMARK(BM_RecordGif)->Unit(benchmark::kMillisecond);

// At --scale 4 every row is widened and encoded sixteen times over.
void BM_RecordGifScale4(benchmark::State& state) { recordGif(state, 4); }
BENCHMARK(BM_RecordGifScale4)->Unit(benchmark::kMillisecond);

}  // namespace
