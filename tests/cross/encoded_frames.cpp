// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// encoded_frames: runs the animation headless over a table of clocks and
// command-line texts (a run-time error among them) and prints, a frame a
// line, a hash of the frame's pixels, of its text layer and of what each
// encoder written here makes of it: sixel (whole at scale 1, and the change
// from the frame before at scale 2), braille cells, and the GIF LZW data.
// Built natively and with Debian's cross compilers for other architectures
// (run under qemu-user), it must print the same lines everywhere: the
// frames and their bytes do not depend on the machine. Uses only the C++
// library, so it builds where nothing else is installed; the kitty
// pictures (libpng) are left out.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/settings.hpp"
#include "displays/recorder/gif_encoder.hpp"
#include "displays/terminal/braille_picture.hpp"
#include "displays/terminal/sixel_picture.hpp"
#include "platform/graphics_screen.hpp"
#include "support/headless_run.hpp"

namespace {

struct Hash {  // FNV-1a, 64 bits
    std::uint64_t value = 0xcbf29ce484222325u;
    void add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 0x100000001b3u;
    }
    void add(std::string_view text) { add(text.data(), text.size()); }
};

// The text layer's cell, but for the error report's code address, which is
// where the failing call lies in this build's executable, so it differs
// from build to build by design: those cells read '?'.
char32_t cellOf(const flyby::TextLayer& layer, int row, int column)
{
    constexpr std::u32string_view before = U"at address ";
    constexpr int addressCells = 9;  // SSSS:OOOO
    for (int start = std::max(0, column - addressCells + 1); start <= column; ++start) {
        const int from = start - static_cast<int>(before.size());
        if (from < 0)
            continue;
        bool matches = true;
        for (std::size_t i = 0; i < before.size() && matches; ++i)
            matches = layer.cell(row, from + static_cast<int>(i)) == before[i];
        if (matches)
            return U'?';
    }
    return layer.cell(row, column);
}

bool toHash(void* context, const std::uint8_t* block)
{
    static_cast<Hash*>(context)->add(block, block[0] + 1u);
    return true;
}

void printFrame(const flyby::GraphicsScreen& screen, std::vector<std::uint8_t>& shown, long frame)
{
    const std::span<const std::uint8_t> pixels = screen.pixels();
    Hash picture, text, sixel, sixelChange, braille, gif;
    picture.add(pixels.data(), pixels.size());

    const flyby::TextLayer& layer = screen.text();
    for (int row = 0; row < layer.rows(); ++row)
        for (int column = 0; column < 80; ++column) {
            const auto cell = static_cast<std::uint32_t>(cellOf(layer, row, column));
            const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(cell), static_cast<std::uint8_t>(cell >> 8),
                                           static_cast<std::uint8_t>(cell >> 16),
                                           static_cast<std::uint8_t>(cell >> 24)};
            text.add(bytes, 4);
        }

    std::string out;
    flyby::terminal::encodeSixel(pixels, {}, flyby::wholeScreen, 1, out);
    sixel.add(out);
    out.clear();
    flyby::terminal::encodeSixel(pixels, shown, flyby::wholeScreen, 2, out);
    sixelChange.add(out);
    shown.assign(pixels.begin(), pixels.end());

    static const flyby::terminal::BrailleLayout layout = flyby::terminal::layoutFor(80, 24);
    std::vector<flyby::terminal::BrailleCell> cells(80u * 24u);
    flyby::terminal::renderCells(layout, pixels, flyby::wholeScreen, cells);
    for (const auto& cell : cells) {
        const std::uint8_t bytes[2] = {cell.dots, cell.colour};
        braille.add(bytes, 2);
    }

    flyby::recorder::GifImageEncoder encoder;
    encoder.start(4, toHash, &gif);
    encoder.add(pixels.data(), pixels.size());
    encoder.finish();

    std::printf("  frame %3ld pixels %016llx text %016llx sixel %016llx change %016llx braille %016llx gif %016llx\n",
                frame, static_cast<unsigned long long>(picture.value), static_cast<unsigned long long>(text.value),
                static_cast<unsigned long long>(sixel.value), static_cast<unsigned long long>(sixelChange.value),
                static_cast<unsigned long long>(braille.value), static_cast<unsigned long long>(gif.value));
}

// The text layer's lines that hold anything, as code points.
void printText(const flyby::TextLayer& layer)
{
    for (int row = 0; row < layer.rows(); ++row) {
        if (layer.rowBlank(row))
            continue;
        std::printf("  row %2d:", row);
        for (int column = 0; column < 80; ++column)
            std::printf(" %x", static_cast<unsigned>(cellOf(layer, row, column)));
        std::printf("\n");
    }
}

}  // namespace

int main()
{
    const char* clocks[] = {"12:34:56.00", "01:02:03.45", "23:59:59.99", "00:00:00.00"};
    const char* texts[] = {"", "5000", "-", "-200", "1E39", "3.5"};
    constexpr long frames = 40;  // more than a flight
    for (const char* clock : clocks)
        for (const char* text : texts)
            for (const bool sixteen : {true, false}) {
                std::printf("clock %s text '%s' colours %d\n", clock, text, sixteen ? 16 : 8);
                const auto reading = flyby::parseClockText(clock);
                if (!reading)
                    return 1;
                flyby::testing::HeadlessRun run(text, nullptr, sixteen, *reading);
                std::vector<std::uint8_t> shown(static_cast<std::size_t>(flyby::screenWidth * flyby::screenHeight));
                long frame = 1;
                for (; frame <= frames && run.frames(1); ++frame)
                    printFrame(run.screen(), shown, frame);
                if (frame <= frames) {  // the run ended: its report is on the screen
                    printFrame(run.screen(), shown, 0);
                    std::printf("  ended, status %d\n", run.status());
                    printText(run.screen().text());
                }
            }
    return 0;
}
