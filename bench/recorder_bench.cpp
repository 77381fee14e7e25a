// What recording costs: a 300-frame GIF of the default run, against the
// cheapest thing a frame can do, filling the 640x400 framebuffer once.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/graphics_screen.hpp"
#include "programs/recording.hpp"

namespace {

using Framebuffer = std::array<std::uint8_t, flyby::screenWidth * flyby::screenHeight>;

constexpr std::uint64_t recordedFrames = 300;

// The median of several timings: a single one swings with what else the
// machine is doing.
double fillSeconds()
{
    static Framebuffer framebuffer;
    constexpr int rounds = 4000;
    std::array<double, 9> timings{};
    for (double& timing : timings) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            std::memset(framebuffer.data(), i & 15, framebuffer.size());
            benchmark::DoNotOptimize(framebuffer.data());
            benchmark::ClobberMemory();
        }
        timing = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    }
    std::sort(timings.begin(), timings.end());
    return timings[timings.size() / 2];
}

void BM_FillFramebuffer(benchmark::State& state)
{
    static Framebuffer framebuffer;
    int value = 0;
    for (auto _ : state) {
        std::memset(framebuffer.data(), ++value & 15, framebuffer.size());
        benchmark::DoNotOptimize(framebuffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillFramebuffer);

void BM_RecordGif(benchmark::State& state)
{
    char pattern[] = "/tmp/flyby-recorder-bench.XXXXXX";
    const std::filesystem::path directory = ::mkdtemp(pattern);
    flyby::recorder::RecordOptions options;
    options.frames = recordedFrames;
    options.out = directory / "bench.gif";
    options.format = flyby::recorder::Format::gif;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (flyby::recorder::record(options).status != 0) {
            state.SkipWithError("the recording failed");
            break;
        }
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations()) * recordedFrames;
    const double perFrame = frames > 0 ? elapsed / frames : 0;
    const double fill = fillSeconds();
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
    state.counters["frame_us"] = perFrame * 1e6;
    state.counters["fill_us"] = fill * 1e6;
    state.counters["ratio_to_fill"] = perFrame / fill;  // goal: 4 or less
    state.counters["gif_bytes"] = static_cast<double>(std::filesystem::file_size(options.out));
    std::filesystem::remove_all(directory);
}
BENCHMARK(BM_RecordGif)->Unit(benchmark::kMillisecond);

}  // namespace
