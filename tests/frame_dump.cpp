// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// frame_dump [--every] CLOCK FRAMES OUT.ppm [TEXT...]: runs the animation
// headless for FRAMES frames with the clock fixed at CLOCK and writes the
// last frame's graphics, through the palette, as a binary PPM; with --every,
// each frame's in turn, one image after another in the one file ("-" is
// standard output). The window's screenshots are compared with them.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/start_up.hpp"
#include "platform/graphics_screen.hpp"
#include "system/settings.hpp"
#include "support/headless_run.hpp"

namespace {

void writePicture(const flyby::GraphicsScreen& screen, std::FILE* out)
{
    std::fprintf(out, "P6\n%d %d\n255\n", flyby::screenWidth, flyby::screenHeight);
    for (const std::uint8_t index : screen.pixels()) {
        const flyby::Rgb8& c = flyby::rgbPalette[index & 15u];
        const unsigned char rgb[3] = {c.red, c.green, c.blue};
        std::fwrite(rgb, 1, 3, out);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bool every = argc > 1 && std::string_view(argv[1]) == "--every";
    if (every) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: frame_dump [--every] CLOCK FRAMES OUT.ppm [TEXT...]\n");
        return 64;
    }
    const auto reading = flyby::parseClockText(argv[1]);
    const long frames = std::strtol(argv[2], nullptr, 10);
    if (!reading || frames < 1) {
        std::fprintf(stderr, "frame_dump: bad clock or frame count\n");
        return 64;
    }
    flyby::testing::HeadlessRun run(flyby::commandLineText(argc - 3, argv + 3), nullptr, true, *reading);
    const std::string_view path = argv[3];
    std::FILE* out = path == "-" ? stdout : std::fopen(argv[3], "wb");
    if (out == nullptr) {
        std::perror(argv[3]);
        return 73;
    }
    for (long i = 1; i <= frames; ++i) {
        if (!run.frames(1))
            break;  // the run ended (a run-time error): no more frames
        if (every || i == frames)
            writePicture(run.screen(), out);
    }
    return std::fclose(out) == 0 ? 0 : 74;
}
