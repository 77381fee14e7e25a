// frame_dump CLOCK FRAMES OUT.ppm [TEXT...]: runs the animation headless for
// FRAMES frames with the clock fixed at CLOCK and writes the last frame's
// graphics, through the palette, as a binary PPM. The window's screenshots
// are compared with it.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/start_up.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/settings.hpp"
#include "support/headless_run.hpp"

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: frame_dump CLOCK FRAMES OUT.ppm [TEXT...]\n");
        return 64;
    }
    const auto reading = flyby::parseClockText(argv[1]);
    const long frames = std::strtol(argv[2], nullptr, 10);
    if (!reading || frames < 1) {
        std::fprintf(stderr, "frame_dump: bad clock or frame count\n");
        return 64;
    }
    flyby::testing::HeadlessRun run(flyby::commandLineText(argc - 3, argv + 3), nullptr, true, *reading);
    run.frames(static_cast<std::uint64_t>(frames));
    const flyby::GraphicsScreen* screen = &run.screen();

    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr) {
        std::perror(argv[3]);
        return 73;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", flyby::screenWidth, flyby::screenHeight);
    for (const std::uint8_t index : screen->pixels()) {
        const flyby::PaletteColour& c = flyby::defaultPalette[index & 15u];
        const unsigned char rgb[3] = {flyby::intensityTo8Bit(c.red), flyby::intensityTo8Bit(c.green),
                                      flyby::intensityTo8Bit(c.blue)};
        std::fwrite(rgb, 1, 3, out);
    }
    return std::fclose(out) == 0 ? 0 : 74;
}
