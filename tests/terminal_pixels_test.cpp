// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The pixel pictures: sixel and kitty images read back into pixels, the
// probe's answers told from keys, and the choice of picture.

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <chrono>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "platform/graphics_screen.hpp"
#include "displays/terminal/kitty_picture.hpp"
#include "displays/terminal/picture_choice.hpp"
#include "displays/terminal/pixel_picture.hpp"
#include "displays/terminal/sixel_picture.hpp"
#include "displays/terminal/answer_reader.hpp"
#include "displays/terminal/terminal_answers.hpp"
#include "support/headless_run.hpp"

namespace flyby::terminal {
namespace {

using Canvas = std::vector<Rgb8>;

// What a terminal shows for a sixel colour given in whole percents.
Rgb8 fromPercents(int r, int g, int b)
{
    // Adding 50 before dividing rounds to the nearest level: 67 percent gives (17085 + 50) / 100 =
    // 171.
    auto level = [](int percent) { return static_cast<std::uint8_t>((percent * 255 + 50) / 100); };
    return {level(r), level(g), level(b)};
}

Rgb8 asSixelShows(std::uint8_t index)
{
    const Rgb8 c = rgbPalette[index & 15u];
    // The same trip a colour makes through the encoder's whole percents: 170 becomes 67 percent
    // and comes back as 171. Comparing with the palette itself would report such a pixel as wrong.
    auto percent = [](std::uint8_t v) { return (v * 100 + 127) / 255; };
    return fromPercents(percent(c.red), percent(c.green), percent(c.blue));
}

// A sixel reader of what the encoder uses: colour definitions in RGB
// percents, colour selection, repeats, '$' and '-'; pixels not drawn keep
// what the canvas held.
void drawSixel(std::string_view bytes, int width, Canvas& canvas)
{
    // The second parameter, 1, leaves undrawn pixels as they are, which a partial update over the
    // last frame depends on.
    ASSERT_TRUE(bytes.starts_with("\x1bP0;1;0q")) << "no sixel introducer";
    ASSERT_TRUE(bytes.ends_with("\x1b\\"));
    // Registers start out black and are filled by the definitions in the stream. Colour numbers
    // have to stay below 256, as they index this array directly.
    std::array<Rgb8, 256> registers{};
    std::size_t i = bytes.find('q') + 1;
    // Reads digits at `i` and moves past them; with no digit there it gives 0 and moves nowhere.
    auto number = [&] {
        int n = 0;
        while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9')
            n = n * 10 + (bytes[i++] - '0');
        return n;
    };
    int x = 0, band = 0, colour = 0;
    const int height = static_cast<int>(canvas.size()) / width;
    // Stops two bytes early, at the terminator checked above.
    while (i < bytes.size() - 2) {
        const char c = bytes[i];
        if (c == '"') {
            ++i;
            // The raster attributes are four numbers, here skipped: the canvas size comes from the
            // caller.
            for (int k = 0; k < 4; ++k) {
                number();
                if (bytes[i] == ';')
                    ++i;
            }
        } else if (c == '#') {
            ++i;
            // "#9" alone selects colour 9, and "#9;2;0;0;67" defines it first; in both cases it is
            // the colour drawn with from here on.
            colour = number();
            if (bytes[i] == ';') {
                ++i;
                std::array<int, 4> v{};
                for (int& value : v) {
                    value = number();
                    if (bytes[i] == ';')
                        ++i;
                }
                // The first of the four values names the colour system, and 2 stands for RGB in
                // percents. Other systems would make the next three mean something else.
                ASSERT_EQ(v[0], 2) << "not an RGB colour";
                registers[static_cast<std::size_t>(colour)] = fromPercents(v[1], v[2], v[3]);
            }
        } else if (c == '$') {
            ++i;
            // Back to the left edge of the same band, so that another colour can be drawn into the
            // pixels this one left alone.
            x = 0;
        } else if (c == '-') {
            ++i;
            x = 0;
            // A band is six pixel rows, so the next one starts at row band * 6.
            ++band;
        } else {
            // Without a repeat the column is drawn once; "!5~" draws the column '~' five times.
            int repeat = 1;
            if (c == '!') {
                ++i;
                repeat = number();
            }
            // Data bytes run from '?' to '~', giving 0 to 63, one bit for each of six rows with
            // the lowest bit at the top. '~' is 126 - 63 = 63, all six rows.
            const int bits = bytes[i++] - '?';
            ASSERT_TRUE(bits >= 0 && bits < 64) << "a byte that is no sixel at " << i;
            // The last band may hang over the edge: for 400 rows, band 66 covers rows 396 to 401,
            // and the last two are dropped. The column still advances over pixels that are not
            // drawn.
            for (int k = 0; k < repeat; ++k, ++x)
                for (int r = 0; r < 6; ++r)
                    if ((bits >> r & 1) != 0 && band * 6 + r < height && x < width)
                        canvas[static_cast<std::size_t>((band * 6 + r) * width + x)] =
                            registers[static_cast<std::size_t>(colour)];
        }
    }
}

// Each pixel becomes a block of scale x scale by integer division: at scale 2, canvas pixel 3,1
// comes from frame pixel 1,0. `colourOf` supplies the colour as the format under test can show it.
Canvas expectedCanvas(std::span<const std::uint8_t> pixels, int scale, Rgb8 (*colourOf)(std::uint8_t))
{
    Canvas canvas(static_cast<std::size_t>(screenWidth * screenHeight * scale * scale));
    for (int y = 0; y < screenHeight * scale; ++y)
        for (int x = 0; x < screenWidth * scale; ++x)
            canvas[static_cast<std::size_t>(y * screenWidth * scale + x)] =
                colourOf(pixels[static_cast<std::size_t>(y / scale * screenWidth + x / scale)]);
    return canvas;
}

std::size_t differences(const Canvas& a, const Canvas& b)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] == b[i] ? 0 : 1;
    // Pixels that one canvas has beyond the other count as different too, so 0 means equal in size
    // as well as content.
    return count + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

std::vector<std::uint8_t> frameAfter(std::uint64_t frames)
{
    testing::HeadlessRun run;
    run.frames(frames);
    const auto pixels = run.screen().pixels();
    // Copied, because the run and its screen end with this function.
    return {pixels.begin(), pixels.end()};
}

TEST(Sixel, AWholeFrameReadsBackAsTheFrame)
{
    for (const int scale : {1, 2}) {
        const std::vector<std::uint8_t> frame = frameAfter(40);
        std::string out;
        encodeSixel(frame, {}, wholeScreen, scale, out);
        // The canvas starts in a colour that no pixel can be given: whole percents lead to levels
        // 0, 3, 5 and so on, so 1 and 2 do not occur. A pixel the encoder left out therefore shows
        // up as a difference.
        Canvas shown(static_cast<std::size_t>(screenWidth * screenHeight * scale * scale), Rgb8{1, 2, 3});
        drawSixel(out, screenWidth * scale, shown);
        EXPECT_EQ(differences(shown, expectedCanvas(frame, scale, asSixelShows)), 0u) << "scale " << scale;
    }
}

// Over the frame shown before, only what changed is drawn, and the terminal
// then shows the new frame exactly.
TEST(Sixel, OnlyTheChangeTurnsOneFrameIntoTheNext)
{
    testing::HeadlessRun run;
    run.frames(30);
    // Taken as a copy before the run goes on, since the screen it comes from is drawn again for
    // the next frame.
    const std::vector<std::uint8_t> before(run.screen().pixels().begin(), run.screen().pixels().end());
    const PixelBox litBefore = run.screen().litBox();
    run.frames(1);
    const std::vector<std::uint8_t> after(run.screen().pixels().begin(), run.screen().pixels().end());
    // The change can reach as far as the lit boxes of both frames together. With the new box
    // alone, pixels lit before and dark now could lie outside it and stay on the terminal.
    PixelBox changed = run.screen().litBox();
    changed.include(litBefore);

    // Starts from what a terminal would be showing, so pixels the partial image leaves alone have
    // to be right already.
    Canvas shown = expectedCanvas(before, 1, asSixelShows);
    std::string partial, whole;
    encodeSixel(after, before, changed, 1, partial);
    encodeSixel(after, {}, wholeScreen, 1, whole);
    drawSixel(partial, screenWidth, shown);
    EXPECT_EQ(differences(shown, expectedCanvas(after, 1, asSixelShows)), 0u);
    // Encoding the whole frame again would pass the comparison above; the size shows that less was
    // sent.
    EXPECT_LT(partial.size(), whole.size());
}

TEST(Sixel, HalfIntensitiesAreTheNearestPercent)
{
    const std::vector<std::uint8_t> frame(screenWidth * screenHeight, 9);  // 0,0,170
    std::string out;
    encodeSixel(frame, {}, wholeScreen, 1, out);
    // 170 of 255 is 66.67 percent, so rounding gives 67 where cutting off would give 66.
    EXPECT_NE(out.find("#9;2;0;0;67"), std::string::npos);
    EXPECT_EQ(out.find("#1;"), std::string::npos) << "a colour defined that the frame does not use";
}

// One kitty command as its chunks came: the keys of its first chunk, the
// more-flag of each, and its base64 payload decoded.
struct KittyCommand {
    std::string keys;
    std::vector<char> more;  // '1' or '0', a chunk each
    // The length of each chunk as sent, before decoding, to hold against the limit on a chunk.
    std::vector<std::size_t> chunkBase64;
    std::string payload;
};

std::string fromBase64(std::string_view base64)
{
    static constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned value = 0;
    int bits = 0;
    for (const char c : base64) {
        if (c == '=')
            break;
        // Each digit adds 6 bits at the low end. Old bits run off the top of the unsigned value,
        // which does no harm because at most the lowest 12 are still used.
        value = value << 6 | static_cast<unsigned>(digits.find(c));
        bits += 6;
        // A byte is taken once 8 bits are there and the rest wait for the next digit. For "QQ==",
        // two digits of 16 make 1040 with 12 bits; 1040 >> 4 is 65, the letter A, and the 4 bits
        // left over are padding.
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>(value >> bits & 0xFF);
        }
    }
    return bytes;
}

// The commands in the output, read as a terminal reads them: a chunk with
// m=1 asks for another; other bytes between commands are skipped.
std::vector<KittyCommand> kittyCommands(std::string_view out)
{
    std::vector<KittyCommand> commands;
    bool continuing = false;
    std::size_t at = 0;
    while ((at = out.find("\x1b_G", at)) != std::string_view::npos) {
        const std::size_t semicolon = out.find(';', at);
        const std::size_t end = out.find("\x1b\\", at);
        // A semicolon past the terminator would belong to a later command. These are added as
        // failures, not asserted, because an ASSERT cannot be used in a function that returns a
        // value; the break keeps the substr arithmetic below from running on missing positions.
        if (semicolon == std::string_view::npos || end == std::string_view::npos || semicolon > end) {
            ADD_FAILURE() << "a command without a payload at " << at;
            break;
        }
        std::string_view control = out.substr(at + 3, semicolon - at - 3);
        // A new command starts only when the chunk before it did not ask for more; otherwise this
        // chunk joins the last command.
        if (!continuing)
            commands.emplace_back();
        KittyCommand& command = commands.back();
        // The flag has to be the last key, with one character as its value and a comma or nothing
        // before it. Searching from the end avoids an earlier "m=" in the keys.
        const std::size_t flag = control.rfind("m=");
        if (flag == std::string_view::npos || flag + 3 != control.size() || (flag != 0 && control[flag - 1] != ',')) {
            ADD_FAILURE() << "a chunk whose keys do not end in its more-flag: " << control;
            break;
        }
        // The keys are kept without the flag and its comma: "a=T,i=1,m=0" leaves "a=T,i=1".
        if (!continuing)
            command.keys = control.substr(0, flag == 0 ? 0 : flag - 1);
        else if (flag != 0)
            ADD_FAILURE() << "a later chunk with keys of its own: " << control;
        command.more.push_back(control[flag + 2]);
        command.chunkBase64.push_back(end - semicolon - 1);
        // Chunks are decoded one by one, which works when each but the last holds whole groups of
        // 4 digits; bits left over at the end of a chunk are dropped.
        command.payload += fromBase64(out.substr(semicolon + 1, end - semicolon - 1));
        continuing = control[flag + 2] == '1';
        // Goes on behind the two-byte terminator, so that the search does not find the same
        // command again.
        at = end + 2;
    }
    EXPECT_FALSE(continuing) << "the last command waits for a chunk that never comes";
    return commands;
}

// The kitty commands' base64 payload put together again.
std::string kittyPayload(std::string_view out)
{
    std::string bytes;
    for (const KittyCommand& command : kittyCommands(out))
        bytes += command.payload;
    return bytes;
}

// A payload of any size goes in chunks of at most 4096 base64 bytes (3072
// bytes of payload), every chunk but the last asking for more.
TEST(Kitty, ChunksAskForMoreUntilTheLast)
{
    constexpr std::size_t chunk = 3072;
    struct Case {
        std::size_t bytes, chunks;
    };
    // The sizes sit on both sides of the boundary. 3072 bytes fill one chunk exactly, as 3072 / 3
    // * 4 = 4096 digits, and must not be followed by an empty chunk; 3073 need a second one.
    for (const Case& c : {Case{1, 1}, Case{chunk - 1, 1}, Case{chunk, 1}, Case{chunk + 1, 2}, Case{2 * chunk, 2},
                          Case{2 * chunk + 1, 3}}) {
        std::string png(c.bytes, '\0');
        // 3072 is a multiple of 256, so i * 7 alone would repeat exactly from chunk to chunk. The
        // slow term i / 251 makes the chunks differ, and one sent twice or out of order is
        // noticed.
        for (std::size_t i = 0; i < png.size(); ++i)
            png[i] = static_cast<char>(i * 7 + i / 251);
        std::string out;
        appendKittyCommand(png, "a=T,i=1", out);
        const std::vector<KittyCommand> commands = kittyCommands(out);
        ASSERT_EQ(commands.size(), 1u) << c.bytes << " bytes";
        const KittyCommand& command = commands.front();
        EXPECT_EQ(command.keys, "a=T,i=1") << c.bytes << " bytes";
        // Three chunks have to carry 1, 1, 0. The count is at least 1, or there would be no last
        // flag to set.
        std::vector<char> more(c.chunks, '1');
        more.back() = '0';
        EXPECT_EQ(command.more, more) << c.bytes << " bytes";
        for (const std::size_t base64 : command.chunkBase64)
            EXPECT_LE(base64, 4096u) << c.bytes << " bytes";
        EXPECT_EQ(command.payload, png) << c.bytes << " bytes";
    }
}

// A PNG keeps the palette's exact levels, so unlike the sixel colours these take no detour through
// percents.
Rgb8 asPaletteShows(std::uint8_t index) { return rgbPalette[index & 15u]; }

struct DecodedPng {
    // Both stay 0 when the data is not a PNG, so the size checks in the tests fail as well.
    int width = 0, height = 0;
    Canvas pixels;
};

DecodedPng decodePng(std::string_view png)
{
    // libpng's simplified interface wants the struct zeroed and its version set before reading
    // starts.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        ADD_FAILURE() << "not a PNG";
        return {};
    }
    // Set between beginning and finishing the read: libpng then converts whatever the file holds
    // to three bytes a pixel. PNG_IMAGE_SIZE below is in bytes, hence the division by 3.
    image.format = PNG_FORMAT_RGB;
    DecodedPng decoded{static_cast<int>(image.width), static_cast<int>(image.height),
                       Canvas(PNG_IMAGE_SIZE(image) / 3)};
    // The pixels are written straight into the canvas, which needs Rgb8 to be exactly three bytes
    // in the order red, green, blue. The stride of 0 means rows packed without gaps.
    if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr))
        ADD_FAILURE() << "a PNG that does not decode";
    return decoded;
}

// The number a command's key is set to, or -1 without it.
int keyValue(std::string_view keys, std::string_view key)
{
    std::size_t at = 0;
    while (at <= keys.size()) {
        // The last pair has no comma after it, so it ends with the string; `at` then moves beyond
        // the size and the loop ends.
        const std::size_t comma = std::min(keys.find(',', at), keys.size());
        const std::string_view pair = keys.substr(at, comma - at);
        // The name has to match up to its '=', and case counts: in "X=1,x=202" the key "x" gives
        // 202. The value has to be a number, or stoi throws.
        if (pair.size() > key.size() && pair.starts_with(key) && pair[key.size()] == '=')
            return std::stoi(std::string(pair.substr(key.size() + 1)));
        at = comma + 1;
    }
    return -1;
}

TEST(Kitty, TheImageIsTheFrameExactly)
{
    for (const int scale : {1, 3}) {
        const std::vector<std::uint8_t> frame = frameAfter(40);
        PngArena arena;
        std::vector<std::uint8_t> row;
        std::string png, out;
        ASSERT_TRUE(encodePng(frame, scale, arena, row, png));
        appendKittyImage(png, out);
        // With q=2 the terminal sends no reply that could arrive among the keys, and with C=1 the
        // cursor stays where it was.
        EXPECT_TRUE(out.starts_with("\x1b_Ga=T,f=100,i=1,p=1,q=2,C=1,m="));
        ASSERT_EQ(kittyPayload(out), png);

        const DecodedPng decoded = decodePng(png);
        EXPECT_EQ(decoded.width, screenWidth * scale);
        EXPECT_EQ(differences(decoded.pixels, expectedCanvas(frame, scale, asPaletteShows)), 0u) << "scale " << scale;
    }
}

// A changed box of odd width, at scale 1 and 2: the PNG holds its pixels.
TEST(Kitty, AChangedBoxIsItsPixels)
{
    const std::vector<std::uint8_t> frame = frameAfter(40);
    // Both edges are part of the box: 333 - 101 + 1 = 233 pixels wide and 260 - 50 + 1 = 211 high.
    // At scale 2 the PNG is 466x422.
    const PixelBox box{101, 50, 333, 260};
    for (const int scale : {1, 2}) {
        PngArena arena;
        std::vector<std::uint8_t> row;
        std::string png;
        ASSERT_TRUE(encodePng(frame, scale, arena, row, png, box));
        const DecodedPng decoded = decodePng(png);
        const int wide = (box.right - box.left + 1) * scale, high = (box.bottom - box.top + 1) * scale;
        ASSERT_EQ(decoded.width, wide);
        ASSERT_EQ(decoded.height, high);
        std::size_t bad = 0;
        for (int y = 0; y < high; ++y)
            for (int x = 0; x < wide; ++x) {
                // A PNG pixel goes back to the frame by dividing by the scale and adding the box's
                // corner. At scale 2, pixel 3,1 of the PNG is frame pixel 102,50.
                const std::uint8_t index = frame[static_cast<std::size_t>((box.top + y / scale) * screenWidth +
                                                                          box.left + x / scale)];
                bad += decoded.pixels[static_cast<std::size_t>(y * wide + x)] == rgbPalette[index & 15u] ? 0 : 1;
            }
        EXPECT_EQ(bad, 0u) << "scale " << scale;
    }
    std::string out;
    // 202 and 100 are the box's corner 101,50 at scale 2: positions are in pixels of the scaled
    // image. X=1 has the new pixels replace the old ones instead of blending with them.
    appendKittyChange("png", 202, 100, out);
    EXPECT_TRUE(out.starts_with("\x1b_Ga=f,i=1,r=1,f=100,X=1,q=2,x=202,y=100,m=0;")) << out;
}

// The painter at scale 2, read as kitty reads it: the first image, then
// each frame's change drawn over it where its keys place it, shows every
// frame exactly.
TEST(Kitty, TheChangesAtScaleTwoMakeEachFrame)
{
    constexpr int scale = 2, wide = screenWidth * scale, high = screenHeight * scale;
    KittyPainter painter;
    // 200 columns of 8 and 60 rows of 16 make 1600x960 pixels. The picture fits twice, at
    // 1280x800, but not three times, as 1920 is too wide.
    painter.resize({200, 60, 8, 16});
    ASSERT_EQ(painter.layout().scale, scale);
    // The palette is not what this canvas starts with, so the first image has to cover all of it
    // before changes can make up a frame.
    Canvas shown(static_cast<std::size_t>(wide * high), Rgb8{1, 2, 3});
    testing::HeadlessRun run;
    int changes = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        ASSERT_TRUE(run.frames(1));
        // A copy of the painter's output, as the commands are taken apart from it.
        const std::string out(painter.paint(run.screen().pixels(), run.screen().litBox(), false));
        for (const KittyCommand& command : kittyCommands(out)) {
            const DecodedPng image = decodePng(command.payload);
            int left = 0, top = 0;
            if (command.keys.starts_with("a=f,")) {
                // A missing key gives -1, which the bounds check below turns into a failure.
                left = keyValue(command.keys, "x");
                top = keyValue(command.keys, "y");
                ++changes;
            } else {
                ASSERT_TRUE(command.keys.starts_with("a=T,")) << command.keys;
            }
            // Also guards the copy loop: a change reaching over the edge would write outside the
            // canvas or into the next row.
            ASSERT_TRUE(left >= 0 && top >= 0 && left + image.width <= wide && top + image.height <= high)
                << "frame " << frame << ": a " << image.width << "x" << image.height << " change at " << left << ","
                << top;
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    shown[static_cast<std::size_t>((top + y) * wide + left + x)] =
                        image.pixels[static_cast<std::size_t>(y * image.width + x)];
        }
        EXPECT_EQ(differences(shown, expectedCanvas(run.screen().pixels(), scale, asPaletteShows)), 0u)
            << "frame " << frame;
    }
    // Sending a complete image for each frame would satisfy the comparison too; more than 30
    // changes in 40 frames show that most came as changes.
    EXPECT_GT(changes, 30) << "the frames were not drawn as changes";
}

// The painters: nothing when the frame is the one shown, the image at the
// layout's cell otherwise, a full one after a resize.
TEST(PixelPainter, PaintsWhatChangedAtItsPlace)
{
    SixelPainter painter;
    // 100x40 cells of 10x20 pixels leave room for one picture at scale 1, placed at column 18 and
    // row 9.
    painter.resize({100, 40, 10, 20});
    testing::HeadlessRun run;
    run.frames(5);
    const GraphicsScreen& screen = run.screen();
    const std::string first(painter.paint(screen.pixels(), screen.litBox(), false));
    // The first paint clears and draws in full although everyCell is false, since nothing is known
    // to be on the terminal yet.
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos) << "the first paint does not clear";
    // The cursor sequence counts from 1, so row 9 and column 18 become 10;19.
    EXPECT_NE(first.find("\x1b[10;19H\x1bP"), std::string::npos) << "not at the centred cell";
    EXPECT_TRUE(painter.paint(screen.pixels(), screen.litBox(), false).empty());
    run.frames(1);
    const std::string next(painter.paint(screen.pixels(), screen.litBox(), false));
    EXPECT_EQ(next.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(next.find("\x1bP"), std::string::npos);
    // The size is the same as before, yet the next paint has to start afresh: a resize may have
    // disturbed what the terminal shows.
    painter.resize({100, 40, 10, 20});
    EXPECT_NE(std::string(painter.paint(screen.pixels(), screen.litBox(), false)).find("\x1b[2J"), std::string::npos);
}

TEST(PixelLayout, TheLargestWholeScaleCentredInCells)
{
    struct Case {
        // Columns and rows, then the width and height of a cell in pixels, with 0 for an unknown
        // cell size.
        TerminalSize size;
        // Scale, then the column and row of the top left corner, counted from 0. Scale 0 means
        // that the picture does not fit.
        PixelLayout layout;
    };
    // One row is kept free, so 100x40 cells of 10x20 leave 1000x780. The column is (1000 - 640) /
    // 2 / 10 = 18, and the row (780 - 400) / 2 / 20 = 9.5 is cut to 9. With 64x21 cells exactly
    // 640x400 remain; with no cell size known, the picture goes to the corner at scale 1.
    for (const Case& c : {Case{{100, 40, 10, 20}, {1, 18, 9}},   // 1000x780 free
                          Case{{200, 60, 8, 16}, {2, 20, 4}},    // 1600x944
                          Case{{64, 21, 10, 20}, {1, 0, 0}},     // just room
                          Case{{63, 40, 10, 20}, {0, 0, 0}},     // too narrow
                          Case{{100, 20, 10, 20}, {0, 0, 0}},    // too low once a row is kept
                          Case{{80, 24, 0, 0}, {1, 0, 0}}}) {    // cell size unknown
        const PixelLayout got = pixelLayoutFor(c.size);
        EXPECT_EQ(got.scale, c.layout.scale) << c.size.columns << "x" << c.size.rows;
        EXPECT_EQ(got.column, c.layout.column) << c.size.columns << "x" << c.size.rows;
        EXPECT_EQ(got.row, c.layout.row) << c.size.columns << "x" << c.size.rows;
    }
}

TEST(ProbeAnswers, ToldApartFromKeys)
{
    struct Case {
        const char* name;
        std::string bytes;
        // No more bytes will come, so nothing may be left waiting: an unfinished sequence has to
        // be settled now.
        bool last;
        bool deviceAttributes, sixel, kitty, waiting;
        int cellWidth, cellHeight;
        std::string keys;
    };
    // The kitty reply, the cell size as height then width (18 and 9), the window size and the
    // device attributes, in that order.
    const std::string kittyAnswers = "\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[4;396;639t\x1b[?62;c";
    // Sixel is recognised by a 4 among the device attributes, which the second list lacks. At the
    // end of input, a begun kitty reply is dropped, while a begun "\x1b[1;5" is handed on as keys.
    // A refusal is taken out of the keys just as a consent is, but leaves kitty false.
    for (const Case& c : std::vector<Case>{
             {"xterm as a VT340", "\x1b[?63;1;2;4;6;9;15;16;22;28c", false, true, true, false, false, 0, 0, ""},
             {"plain xterm", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", false, true, false, false, false, 0, 0, ""},
             {"kitty", kittyAnswers, false, true, false, true, false, 9, 18, ""},
             {"keys typed before", "ab\x1b[A\x03" + kittyAnswers, false, true, false, true, false, 9, 18, "ab\x1b[A\x03"},
             {"an answer half come", "q\x1b[?6", false, false, false, false, true, 0, 0, "q"},
             {"kitty's answer half come", "\x1b_Gi=31;O", false, false, false, false, true, 0, 0, ""},
             {"cut short at the end", "\x1b_Gi=31;O", true, false, false, false, false, 0, 0, ""},
             {"a refusal", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62c", false, true, false, false, false, 0, 0, ""},
             {"an Escape at the end", "\x1b", true, false, false, false, false, 0, 0, "\x1b"},
             {"an Escape that may begin an answer", "\x1b", false, false, false, false, true, 0, 0, ""},
             {"a key sequence cut short", "\x1b[1;5", true, false, false, false, false, 0, 0, "\x1b[1;5"},
             {"a report with an intermediate byte", "\x1b[4;4;-4#t\x1b[?62c", false, true, false, false, false, 0,
              0, "\x1b[4;4;-4#t"},
             {"more keys than are held at once", std::string(1000, 'k') + "\x1b[?62c", false, true, false, false,
              false, 0, 0, std::string(1000, 'k')},
         }) {
        const ProbeReading r = readAnswers(c.bytes, c.last);
        EXPECT_EQ(r.answers.deviceAttributes, c.deviceAttributes) << c.name;
        EXPECT_EQ(r.answers.sixel, c.sixel) << c.name;
        EXPECT_EQ(r.answers.kitty, c.kitty) << c.name;
        EXPECT_EQ(r.waiting, c.waiting) << c.name;
        EXPECT_EQ(r.answers.cellWidth, c.cellWidth) << c.name;
        EXPECT_EQ(r.answers.cellHeight, c.cellHeight) << c.name;
        EXPECT_EQ(r.keys, c.keys) << c.name;
    }
}

// The answers read as they come, a byte at a time `gapMs` apart: what
// becomes keys, and what was answered once the last byte is in.
struct Trickle {
    std::string keys;
    TerminalAnswers answers;
    // Whether the reader still waits for answers at the end, and whether it reported news at some
    // point on the way.
    bool expecting = false, news = false;
};
Trickle trickle(std::string_view bytes, int gapMs)
{
    // The reader is told the time with each call, so the test makes up its own clock and slow
    // answers need no real waiting.
    const AnswerReader::Clock::time_point sent{};
    AnswerReader reader(true, sent);
    Trickle got;
    auto now = sent;
    for (const char c : bytes) {
        now += std::chrono::milliseconds(gapMs);
        const auto byte = static_cast<std::uint8_t>(c);
        reader.take(std::span(&byte, 1), now);
        // Asked after each byte, as the news may come in the middle of the bytes; once true it
        // stays true.
        got.news = reader.takeNews() || got.news;
    }
    const auto keys = reader.keys();
    // Copied out, because the reader ends with this function.
    got.keys.assign(reinterpret_cast<const char*>(keys.data()), keys.size());
    got.answers = reader.answers();
    got.expecting = reader.expecting();
    return got;
}

TEST(ProbeAnswers, ASlowAnswerIsAnAnswerAndKeysAroundItStayKeys)
{
    const std::string kitty = "\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[?62;c";
    struct Case {
        const char* name;
        std::string bytes;
        // The gap also comes before the first byte, so at 400 ms the 28 bytes of the kitty answers
        // take 11.2 seconds.
        int gapMs;
        std::string keys;
        bool kitty, answered;
    };
    // An Escape ahead of another Escape is passed on as a key, and the second may still begin an
    // answer. A lone Escape is held back, so its keys are empty here. The overlong string is
    // swallowed up to its terminator, leaving just the q. Once the device attributes have come, an
    // Escape passes at once.
    for (const Case& c : std::vector<Case>{
             {"a byte every 50 ms", kitty, 50, "", true, true},
             {"a byte every 400 ms", kitty, 400, "", true, true},
             {"keys before and after", "a\x1b[A" + kitty + "b", 50, "a\x1b[Ab", true, true},
             {"an Escape, then the answer", "\x1b\x1b[?62;4c", 50, "\x1b", false, true},
             {"an Escape typed alone", "\x1b", 50, "", false, false},
             {"GRPH+x", "\x1bx", 50, "\x1bx", false, false},
             {"F5 while waiting", "\x1b[15~", 50, "\x1b[15~", false, false},
             {"a string too long for an answer", "\x1b_G" + std::string(400, 'A') + "\x1b\\q", 1, "q", false, false},
             {"after the answers, bytes pass", "\x1b[?62c\x1b", 50, "\x1b", false, true},
         }) {
        const Trickle got = trickle(c.bytes, c.gapMs);
        EXPECT_EQ(got.keys, c.keys) << c.name;
        EXPECT_EQ(got.answers.kitty, c.kitty) << c.name;
        EXPECT_EQ(got.answers.deviceAttributes, c.answered) << c.name;
        EXPECT_EQ(got.news, c.answered) << c.name;
        // In these cases the device attributes end the waiting, so the reader goes on expecting
        // exactly where they did not come.
        EXPECT_EQ(got.expecting, !c.answered) << c.name;
    }
    EXPECT_EQ(trickle(kitty, 50).answers.cellWidth, 9);
}

// An ESC that begins no answer becomes the Escape key once it has waited;
// and the wait for answers ends, the picture chosen again from what came.
TEST(ProbeAnswers, AnEscapeWaitsAWhileAndTheWaitForAnswersEnds)
{
    const AnswerReader::Clock::time_point sent{};
    AnswerReader reader(true, sent);
    const std::uint8_t escape = 0x1b;
    reader.take(std::span(&escape, 1), sent);
    // Time moves on through tick() when no byte arrives; at half the wait the ESC may still begin
    // an answer.
    reader.tick(sent + AnswerReader::escapeWait / 2);
    EXPECT_TRUE(reader.keys().empty());
    // Reaching the wait exactly is enough to release it.
    reader.tick(sent + AnswerReader::escapeWait);
    ASSERT_EQ(reader.keys().size(), 1u);
    reader.passed(1);
    EXPECT_FALSE(reader.takeNews());
    reader.tick(sent + AnswerReader::answersAwaited);
    EXPECT_FALSE(reader.expecting());
    // News is reported although no answer came, so that the choice is made once more with what is
    // known.
    EXPECT_TRUE(reader.takeNews());

    // An answer begun before the end of the wait is still read whole.
    AnswerReader late(true, sent);
    const std::string_view begun = "\x1b[6;2";
    late.take({reinterpret_cast<const std::uint8_t*>(begun.data()), begun.size()}, sent);
    late.tick(sent + AnswerReader::answersAwaited * 2);
    // Twice the wait has gone by, but the begun sequence is still held: cutting it off would turn
    // its bytes into typed keys.
    EXPECT_TRUE(late.underWay());
    const std::string_view rest = "0;10t";
    late.take({reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size()},
              sent + AnswerReader::answersAwaited * 2);
    EXPECT_TRUE(late.keys().empty());
    // The height comes first in this answer, so "6;20;10" means cells 20 high and 10 wide.
    EXPECT_EQ(late.answers().cellHeight, 20);
    EXPECT_TRUE(late.takeNews());
}

TEST(ProbeAnswers, TheCellSizeFromTheWindowWhereNotAnswered)
{
    TerminalAnswers answers;
    // 1000 pixels over 100 columns make 10; a window reported as 0 leaves the cell size unknown,
    // as 0.
    EXPECT_EQ(sizeWithCells({100, 40}, answers, 1000, 800).cellWidth, 10);
    EXPECT_EQ(sizeWithCells({100, 40}, answers, 0, 0).cellWidth, 0);
    // An answered window size goes before the reported one: 400 / 40 = 10, where the reported 800
    // would give 20.
    answers.windowWidth = 1200;
    answers.windowHeight = 400;
    EXPECT_EQ(sizeWithCells({100, 40}, answers, 1000, 800).cellHeight, 10);
    // An answered cell size goes before both: 7, although the answered window would give 1200 /
    // 100 = 12.
    answers.cellWidth = 7;
    answers.cellHeight = 14;
    EXPECT_EQ(sizeWithCells({100, 40}, answers, 1000, 800).cellWidth, 7);
}

TEST(PictureChoice, TheBestAnsweredForWithRoom)
{
    TerminalAnswers both;
    both.kitty = both.sixel = true;
    TerminalAnswers sixelOnly;
    sixelOnly.sixel = true;
    // The small terminal is 60 * 10 = 600 pixels wide, too narrow for the 640 of the picture.
    const TerminalSize roomy{100, 40, 10, 20}, small{60, 20, 10, 20};
    struct Case {
        const char* name;
        TerminalGraphics setting;
        TerminalAnswers answers;
        bool multiplexer;
        TerminalSize size;
        PictureMode mode;
    };
    // A forced picture needs neither an answer nor the absence of a multiplexer, but it still
    // needs room and otherwise falls back to braille.
    for (const Case& c : std::vector<Case>{
             {"kitty first", TerminalGraphics::automatic, both, false, roomy, PictureMode::kitty},
             {"sixel", TerminalGraphics::automatic, sixelOnly, false, roomy, PictureMode::sixel},
             {"nothing answered", TerminalGraphics::automatic, {}, false, roomy, PictureMode::braille},
             {"inside tmux", TerminalGraphics::automatic, both, true, roomy, PictureMode::braille},
             {"no room", TerminalGraphics::automatic, both, false, small, PictureMode::braille},
             {"forced sixel", TerminalGraphics::sixel, both, false, roomy, PictureMode::sixel},
             {"forced kitty in tmux", TerminalGraphics::kitty, {}, true, roomy, PictureMode::kitty},
             {"forced, no room", TerminalGraphics::kitty, both, false, small, PictureMode::braille},
             {"forced braille", TerminalGraphics::braille, both, false, roomy, PictureMode::braille},
         })
        EXPECT_EQ(choosePicture(c.setting, c.answers, c.multiplexer, c.size), c.mode) << c.name;

    // Any one of the three is enough: the first or second value being set, or a terminal name of
    // the screen or tmux kind. An empty first value counts as unset.
    EXPECT_TRUE(insideMultiplexer("/tmp/tmux-0/default,1,0", nullptr, "xterm"));
    EXPECT_TRUE(insideMultiplexer(nullptr, "123.pts-0", "xterm"));
    EXPECT_TRUE(insideMultiplexer(nullptr, nullptr, "screen-256color"));
    EXPECT_TRUE(insideMultiplexer(nullptr, nullptr, "tmux-256color"));
    EXPECT_FALSE(insideMultiplexer("", nullptr, "xterm-kitty"));
}

// SIGWINCH chooses again: from a pixel picture to braille and back, each
// change clearing the last mode's picture away.
TEST(PictureChoice, ASizeChangeChoosesAgain)
{
    PictureChoice choice({}, TerminalGraphics::automatic, false, true);
    TerminalAnswers answers;
    answers.kitty = true;
    choice.setAnswers(answers);
    // resize() returns what has to be written when the mode changes; the next size keeps kitty and
    // so returns nothing.
    EXPECT_NE(choice.resize({100, 40, 10, 20}), "");
    EXPECT_EQ(choice.mode(), PictureMode::kitty);
    EXPECT_EQ(choice.resize({110, 40, 10, 20}), "");
    // 40x12 cells of 10x20 are 400x240 pixels, too small for the picture.
    const std::string leaving(choice.resize({40, 12, 10, 20}));
    EXPECT_EQ(choice.mode(), PictureMode::braille);
    // Leaving kitty has to include its delete command, as the image is removed by that and not by
    // text written later.
    EXPECT_NE(leaving.find(kittyDeleteImage), std::string::npos);
    choice.resize({100, 40, 10, 20});
    EXPECT_EQ(choice.mode(), PictureMode::kitty);

    // The last argument is false here, and braille is kept in spite of the same kitty answer and
    // the same room.
    PictureChoice noColour({}, TerminalGraphics::automatic, false, false);
    noColour.setAnswers(answers);
    noColour.resize({100, 40, 10, 20});
    EXPECT_EQ(noColour.mode(), PictureMode::braille);
}

// What a terminal answers is bounded by what a real screen can be: beyond
// it, and for a window of a few pixels, the picture is braille, and a pixel
// picture that is chosen fits the screen the cells make.
TEST(PictureChoice, SizesNoRealScreenHasGetBraille)
{
    struct Case {
        const char* name;
        std::string answers;  // after sixel's device attributes
        TerminalSize cells;
        int pixelsWide, pixelsHigh;  // the terminal's own size report
        PictureMode mode;
    };
    // The limit lies between 16384 and 16385 pixels a side. 5000 columns of 10 make 50000, far
    // beyond it. An unknown size still allows sixel, but a window known to be 1x1 does not: 80
    // columns cannot share one pixel. Cells of 1x1 are accepted, since 1000x1000 pixels have room
    // for the picture.
    for (const Case& c : std::vector<Case>{
             {"a real cell size", "\x1b[6;20;10t", {80, 24}, 0, 0, PictureMode::sixel},
             {"no size known", "", {80, 24}, 0, 0, PictureMode::sixel},
             {"a real window", "\x1b[4;600;800t", {80, 24}, 0, 0, PictureMode::sixel},
             {"the largest screen", "\x1b[4;16384;16384t", {1000, 1000}, 0, 0, PictureMode::sixel},
             {"a pixel wider", "\x1b[4;16384;16385t", {1000, 1000}, 0, 0, PictureMode::braille},
             {"cells of 2e9 pixels", "\x1b[6;2000000000;2000000000t", {80, 24}, 0, 0, PictureMode::braille},
             {"cells of 4000x2000", "\x1b[6;4000;2000t", {80, 24}, 0, 0, PictureMode::braille},
             {"a window of 2e9 pixels", "\x1b[4;2000000000;2000000000t", {80, 24}, 0, 0, PictureMode::braille},
             {"beyond an int", "\x1b[4;99999999999;99999999999t", {80, 24}, 0, 0, PictureMode::braille},
             {"a window of 1x1", "\x1b[4;1;1t", {80, 24}, 0, 0, PictureMode::braille},
             {"reported 1x1", "", {80, 24}, 1, 1, PictureMode::braille},
             {"reported 70000 wide", "", {80, 24}, 70000, 800, PictureMode::braille},
             {"5000 columns", "\x1b[6;20;10t", {5000, 24}, 0, 0, PictureMode::braille},
             {"cells of 1x1", "\x1b[6;1;1t", {1000, 1000}, 0, 0, PictureMode::sixel},
         }) {
        // The 4 in the device attributes offers sixel in each case, so braille can come only from
        // the size.
        const ProbeReading reading = readAnswers(c.answers + "\x1b[?62;4c", true);
        const TerminalSize size = sizeWithCells(c.cells, reading.answers, c.pixelsWide, c.pixelsHigh);
        EXPECT_EQ(choosePicture(TerminalGraphics::automatic, reading.answers, false, size), c.mode) << c.name;
        // Holds for the refused sizes too, so later sums on columns and rows start from bounded
        // numbers.
        EXPECT_LE(size.columns, mostCellsASide) << c.name;
        EXPECT_LE(size.rows, mostCellsASide) << c.name;
        const PixelLayout layout = pixelLayoutFor(size);
        EXPECT_LE(layout.scale, mostPixelsASide / screenWidth) << c.name;
        // A width of 0 means the cell size is unknown, and then there is no width in pixels to
        // compare with.
        if (size.cellWidth > 0) {
            // For 80x24 cells of 10x20 the picture starts at column 8 and ends at 8 * 10 + 640 =
            // 720 of 800 pixels.
            EXPECT_LE(layout.column * size.cellWidth + screenWidth * layout.scale, size.columns * size.cellWidth)
                << c.name;
            EXPECT_LE(layout.row * size.cellHeight + screenHeight * layout.scale, size.rows * size.cellHeight)
                << c.name;
        }
    }
}

}  // namespace
}  // namespace flyby::terminal
