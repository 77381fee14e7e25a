// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The recorder's outputs read back with the libraries that read them in the
// wild, and compared with the frames the core draws for the same run.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics_screen.hpp"
#include "support/headless_run.hpp"
#include "displays/recorder/change_box.hpp"
#include "displays/recorder/frame_rows.hpp"
#include "displays/recorder/frame_writers.hpp"
#include "displays/recorder/gif_writer.hpp"
#include "displays/recorder/output_file.hpp"
#include "displays/recorder/png_writer.hpp"
#include "displays/recorder/recorder_display.hpp"
#include "displays/recorder/trace_writer.hpp"
#include "programs/recording.hpp"
#include "system/signals.hpp"

namespace fs = std::filesystem;
using flyby::screenHeight;
using flyby::screenWidth;
using namespace flyby::recorder;

namespace {

using Frame = std::vector<std::uint8_t>;

// Runs the core on a display that keeps a copy of every frame.
class CapturingDisplay : public flyby::Display {
public:
    // The count decides when the key that ends the run is offered; it does not itself stop frames
    // from being kept, so callers compare the number captured with the number they wanted.
    explicit CapturingDisplay(std::uint64_t frames) : frames_(frames) {}
    std::vector<Frame> captured;

    void presentFrame(const flyby::GraphicsScreen& screen, const flyby::FrameInfo&) override
    {
        // Building the vector from the iterator range copies the pixels, so drawing the next frame
        // on the same screen can't alter one already kept.
        captured.emplace_back(screen.pixels().begin(), screen.pixels().end());
    }
    bool pollKeyStroke(flyby::KeyStroke& stroke) override
    {
        // No key is reported until enough frames are kept; from then on each poll answers 'q', so
        // the core finds it whenever it next looks.
        if (captured.size() < frames_)
            return false;
        stroke = flyby::KeyStroke::byte('q');
        return true;
    }
    void writeConsole(const flyby::GraphicsScreen&, std::string_view) override {}
    void waitForEvents(std::chrono::nanoseconds, bool) override {}

private:
    std::uint64_t frames_;
};

// Replays the run that record() was given, from the same command line, colour mode, clock and pass
// length, so its frames can serve as the expected ones. Scale, frame rate and format are not
// passed on: the result is at screen size with one entry a frame, and callers enlarge or merge it
// themselves. The clock in the options must hold a reading.
std::vector<Frame> coreFrames(const RecordOptions& options)
{
    CapturingDisplay display(options.frames);
    flyby::testing::HeadlessRun run(options.commandLine, &display, options.sixteenColourMode, options.clock.value());
    // The console has to be set up before toEnd() below, which runs the core through to its end.
    run.console().outputRedirected = true;
    run.console().passMicroseconds = options.passMicroseconds;
    // An EXPECT, because the fatal ASSERT macros return without a value and so don't compile in a
    // function that returns one.
    EXPECT_EQ(run.toEnd(), 0);
    return display.captured;
}

// Owns a fresh folder for one test or one case. The destructor removes it with its contents, also
// when a failed ASSERT leaves the test early.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the unique name over the six X's, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/flyby-recorder-test.XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    // Lists hidden names too, so a temporary file left beside an output makes a comparison with
    // the expected names fail. Folders are listed but not entered.
    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(path_))
            all.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted to compare with a fixed list.
        std::sort(all.begin(), all.end());
        return all;
    }

private:
    fs::path path_;
};

// The frames and delays run in step: entry i of both belongs to image i. The palette stays empty
// when the file has no global colour table.
struct DecodedGif {
    int width = 0, height = 0;
    std::vector<Frame> frames;  // composited, at the image's size
    std::vector<int> delays;
    std::vector<GifColorType> palette;
    bool loopsForever = false;
};

// Reads the file with giflib and replays its images onto one canvas, as a player would. A file
// that can't be opened or decoded is reported as a test failure and yields an empty result, so
// callers check the frame count before they index.
DecodedGif decodeGif(const fs::path& path)
{
    DecodedGif decoded;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(error);
        return decoded;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "cannot decode " << path << ": " << GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return decoded;
    }
    decoded.width = gif->SWidth;
    decoded.height = gif->SHeight;
    if (gif->SColorMap != nullptr)
        decoded.palette.assign(gif->SColorMap->Colors, gif->SColorMap->Colors + gif->SColorMap->ColorCount);
    // 0xEE lies outside a palette of 8 or 16 colours, so a pixel that no image has covered can't
    // pass for a drawn one.
    Frame canvas(static_cast<std::size_t>(gif->SWidth * gif->SHeight), 0xEE);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            // The loop count sits in the data block after the NETSCAPE2.0 one: bytes 1 and 2 hold
            // it, low byte first, and 0 means forever. The check that a next block exists must
            // come before the reads from it.
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0" && e + 1 < image.ExtensionBlockCount &&
                image.ExtensionBlocks[e + 1].ByteCount == 3 && image.ExtensionBlocks[e + 1].Bytes[1] == 0 &&
                image.ExtensionBlocks[e + 1].Bytes[2] == 0)
                decoded.loopsForever = true;
        }
        // A missing control block would leave the delay at 0, so that is a failure of its own.
        // With no transparent colour, the copy below can take the whole rectangle without looking
        // for pixels to skip.
        GraphicsControlBlock control{};
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK) << "frame " << i << " has no control block";
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
        decoded.delays.push_back(control.DelayTime);
        // An image may cover just part of the screen. Its raster is d.Width wide while the canvas
        // is SWidth wide, so the two indexes use different strides, and pixels outside the
        // rectangle keep what earlier images drew.
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x)
                canvas[static_cast<std::size_t>((d.Top + y) * gif->SWidth + d.Left + x)] =
                    image.RasterBits[y * d.Width + x];
        // Stores a copy of the canvas, which then goes on to take the next image.
        decoded.frames.push_back(canvas);
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

// A frame enlarged the recorder's way.
Frame scaled(const Frame& frame, int scale)
{
    // Both sides grow, hence scale squared. At scale 2, the pixel at column 5, row 3 comes from
    // column 2, row 1 of the frame.
    Frame big(frame.size() * static_cast<std::size_t>(scale * scale));
    const int width = screenWidth * scale;
    for (int y = 0; y < screenHeight * scale; ++y)
        for (int x = 0; x < width; ++x)
            big[static_cast<std::size_t>(y * width + x)] = frame[static_cast<std::size_t>((y / scale) * screenWidth + x / scale)];
    return big;
}

// giflib's colour is a plain C struct with no equality operator; as text it can be compared, and a
// failure shows the three numbers.
std::string colourText(const GifColorType& c)
{
    return std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue);
}

struct GifCase {
    const char* name;
    bool sixteenColours;
    int scale;
    flyby::ClockReading clock;
    const char* commandLine;
    int fps;
};

// GoogleTest finds this by argument type and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const GifCase& c, std::ostream* os) { *os << c.name; }

class GifRecording : public ::testing::TestWithParam<GifCase> {};

TEST_P(GifRecording, DecodesToTheFramesOfTheSameRunWithRepeatsMerged)
{
    const GifCase& c = GetParam();
    TempDir dir;
    RecordOptions options;
    options.frames = 65;
    options.out = dir / "a.gif";
    options.format = Format::gif;
    options.sixteenColourMode = c.sixteenColours;
    options.scale = c.scale;
    options.clock = c.clock;
    options.commandLine = c.commandLine;
    options.fps = c.fps;
    options.passMicroseconds = 1000;
    ASSERT_EQ(record(options).status, 0);
    // Also proves that no temporary file is left beside the recording.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.gif"});

    const std::vector<Frame> core = coreFrames(options);
    ASSERT_EQ(core.size(), options.frames);
    // Consecutive equal frames become one, lasting as long as all of them.
    std::vector<Frame> expected;
    std::vector<double> expectedMs;
    // A frame lasts its share of a second plus its idle passes. With "7" at 30 frames a second and
    // passes of 1000 microseconds that is 33.33 + 7 = 40.33 ms; an empty command line reads as 0
    // passes.
    const double frameMs = 1000.0 / c.fps + std::atof(c.commandLine) * options.passMicroseconds / 1000.0;
    for (const Frame& frame : core) {
        // Compares with the last frame kept, so equal frames further apart stay separate, as the
        // later one has to be shown again.
        if (!expected.empty() && expected.back() == frame) {
            expectedMs.back() += frameMs;
            continue;
        }
        expected.push_back(frame);
        expectedMs.push_back(frameMs);
    }

    const DecodedGif gif = decodeGif(dir / "a.gif");
    EXPECT_EQ(gif.width, screenWidth * c.scale);
    EXPECT_EQ(gif.height, screenHeight * c.scale);
    EXPECT_TRUE(gif.loopsForever);
    const int colours = c.sixteenColours ? 16 : 8;
    // Fatal, because the loop below indexes the palette by colour.
    ASSERT_EQ(gif.palette.size(), static_cast<std::size_t>(colours));
    for (int i = 0; i < colours; ++i) {
        const auto& p = flyby::defaultPalette[static_cast<std::size_t>(i)];
        EXPECT_EQ(colourText(gif.palette[static_cast<std::size_t>(i)]),
                  colourText({flyby::intensityTo8Bit(p.red), flyby::intensityTo8Bit(p.green), flyby::intensityTo8Bit(p.blue)}));
    }
    // Fatal, because frames and delays are indexed by the expected count from here on.
    ASSERT_EQ(gif.frames.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_TRUE(gif.frames[i] == scaled(expected[i], c.scale)) << "frame " << i << " differs";
    // The delays keep the run's time within one hundredth.
    double exact = 0;
    // Running sums are compared rather than single delays, so that small errors can't add up
    // unseen. At 40.33 ms a frame is 4.03 hundredths long; 65 images rounded to 4 each would end
    // more than 2 hundredths early.
    int total = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        exact += expectedMs[i] / 10.0;
        total += gif.delays[i];
        EXPECT_GE(gif.delays[i], 2);
        EXPECT_NEAR(total, exact, 1.0) << "after frame " << i;
    }
}

// The cases cover both colour modes and scales 1 to 4. The lambda turns the name into part of the
// test's name, so names must be unique and hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, GifRecording,
    ::testing::Values(GifCase{"sixteenColours", true, 1, {12, 34, 56, 0}, "", 50},
                      // The first figure is colour 8, black in 8-colour mode:
                      // its 30 frames are all the blank screen.
                      GifCase{"eightColoursBlankFlight", false, 1, {0, 0, 0, 0}, "", 50},
                      GifCase{"scaledWithIdlePasses", true, 3, {12, 34, 56, 0}, "7", 30},
                      GifCase{"scaledTwice", true, 2, {1, 2, 3, 4}, "", 50},
                      GifCase{"scaledFourTimes", false, 4, {12, 34, 56, 0}, "", 50}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(GifRecording, BlankFramesMergeIntoOneLongFrame)
{
    TempDir dir;
    RecordOptions options;
    options.frames = 40;
    options.out = dir / "a.gif";
    options.sixteenColourMode = false;
    options.clock = flyby::ClockReading{0, 0, 0, 0};
    ASSERT_EQ(record(options).status, 0);
    const DecodedGif gif = decodeGif(dir / "a.gif");
    // The 30 blank frames make one image and the ten after them one each: 40 - 30 + 1 = 11.
    ASSERT_EQ(gif.frames.size(), 11u);
    EXPECT_EQ(gif.delays[0], 60);  // 30 frames of 20 ms
}

TEST(GifRecording, FramesShorterThanTwoHundredthsMergeIntoTheNext)
{
    // At 100 frames a second each frame lasts one hundredth, which players
    // would slow to two: every other frame is merged into the one after it,
    // and the recording plays in real time.
    TempDir dir;
    RecordOptions options;
    options.frames = 60;
    options.fps = 100;
    options.out = dir / "a.gif";
    ASSERT_EQ(record(options).status, 0);
    // The frame rate plays no part in what the core draws, so the comparison run still yields the
    // 60 unmerged frames.
    const std::vector<Frame> core = coreFrames(options);
    const DecodedGif gif = decodeGif(dir / "a.gif");
    // Half of 60. Fatal, since the loop reaches up to core[2 * 29 + 1], the last of the core's
    // frames.
    ASSERT_EQ(gif.frames.size(), 30u);
    int total = 0;
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
        EXPECT_EQ(gif.delays[i], 2) << "image " << i;
        total += gif.delays[i];
        // Each image is the later frame of its pair, whole.
        ASSERT_TRUE(gif.frames[i] == core[2 * i + 1]) << "image " << i;
    }
    EXPECT_EQ(total, 60);  // 60 frames of 10 ms
}

TEST(GifRecording, FramesLongerThanAGifDelayHoldsAreCutAndSaidSo)
{
    // A GIF delay is a 16-bit count of hundredths, so 65535 is its top. With one second a pass,
    // 655 passes and the frame's own 20 ms make 65502, which fits; 656 passes would make 65602, so
    // that delay is cut and the outcome carries a notice while its status stays 0.
    const struct {
        const char* commandLine;  // idle passes of a second each
        int delay;
        const char* notice;
    } cases[] = {
        {"655", 65502, ""},  // 655.02 s
        {"656", 65535, "3 frames last longer than the 655.35 s a GIF frame can, and are shown for 655.35 s"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        RecordOptions options;
        options.frames = 3;
        options.out = dir / "long.gif";
        options.passMicroseconds = 1'000'000;
        options.commandLine = c.commandLine;
        const RecordOutcome outcome = record(options);
        EXPECT_EQ(outcome.status, 0) << c.commandLine;
        EXPECT_EQ(outcome.notice, c.notice) << c.commandLine;
        // Three entries are expected, so the frames are not merged here, and the cut applies to
        // each of them by itself.
        EXPECT_EQ(decodeGif(dir / "long.gif").delays, std::vector<int>(3, c.delay)) << c.commandLine;
    }
}

TEST(GifDelays, CarryKeepsTheTotalAndNeverGoesBelowTwo)
{
    struct Case {
        double milliseconds;
        int frames;
        double expectedTotal;  // hundredths
    };
    const Case cases[] = {
        {20.0, 100, 200},                 // 50 fps: 2 each
        {1000.0 / 30, 300, 1000},         // 3.33: 3,3,4,...
        {1000.0 / 60, 120, 240},          // 1.67 is below the minimum: 2 each
        {17.3 + 13 * 0.8, 500, 500 * 2.77},  // idle passes add to the frame
        {1e9, 3, 3 * 65535.0},            // the longest delay GIF can hold
    };
    for (const Case& c : cases) {
        // A fresh object for each case, because the remainder it carries must not leak into the
        // next.
        GifDelays delays;
        long total = 0;
        double exact = 0;
        for (int i = 0; i < c.frames; ++i) {
            const int d = delays.next(c.milliseconds);
            EXPECT_GE(d, 2);
            EXPECT_LE(d, 65535);
            total += d;
            // Each frame counts at its length in hundredths, clamped to what a delay may be. So
            // 16.67 ms counts as 2 and not as 1.67, and the total of 120 such frames is 240.
            exact += std::min(65535.0, std::max(2.0, c.milliseconds / 10.0));
            // Checked after every frame, so the sum has to stay close throughout and not merely
            // come out right at the end. It is fatal to avoid a failure message for each of the
            // frames that follow.
            ASSERT_NEAR(static_cast<double>(total), exact, 1.0) << c.milliseconds << " ms, frame " << i;
        }
        EXPECT_NEAR(static_cast<double>(total), c.expectedTotal, 1.0) << c.milliseconds << " ms";
    }
}

TEST(GifDelays, FramesOfChangingLengths)
{
    // A frame stretched to the minimum or cut to the maximum is not paid
    // back by the frames after it; a rounded one carries its remainder on.
    const struct {
        std::vector<double> milliseconds;
        std::vector<int> delays;
    } cases[] = {
        {{10, 50}, {2, 5}},
        {{10, 10, 50, 50}, {2, 2, 5, 5}},
        {{25, 10, 50}, {3, 2, 5}},        // 2.5 rounds up; the -0.5 is dropped with the stretched 1
        {{34, 34, 34, 10, 34}, {3, 4, 3, 2, 3}},
        {{1e9, 10, 20}, {65535, 2, 2}},
        {{5, 15, 15, 15}, {2, 2, 2, 2}},  // 1.5 rounds to 2; the -0.5 then makes 1, stretched
    };
    for (const auto& c : cases) {
        // In the fourth row, 3.4 gives 3 and carries 0.4, 3.8 gives 4 and carries -0.2, and 3.2
        // gives 3. The 10 ms frame is then stretched to 2 and the remainder dropped, so the last
        // 3.4 gives 3 again.
        GifDelays delays;
        std::vector<int> got;
        for (double ms : c.milliseconds)
            got.push_back(delays.next(ms));
        EXPECT_EQ(got, c.delays) << ::testing::PrintToString(c.milliseconds);
    }
}

// ---- PNG ----------------------------------------------------------------

struct DecodedPng {
    // The sizes, depth and colour type are those stored in the file, while the pixels are unpacked
    // to one byte each, holding a palette index.
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, paletteSize = 0;
    bool squarePixels = false;
    Frame pixels;
};

// Reads one file with libpng. Failures are reported through ADD_FAILURE and leave the caller with
// a result whose sizes won't match.
DecodedPng decodePng(const fs::path& path)
{
    DecodedPng decoded;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return decoded;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns nonzero. It
    // must therefore be set before the first read, and the branch frees the reader and closes the
    // file itself.
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "cannot decode " << path;
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return decoded;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    decoded.width = png_get_image_width(png, info);
    decoded.height = png_get_image_height(png, info);
    // Has to be read before png_read_update_info, which changes the depth in info to that of the
    // unpacked rows, 8 in place of 4.
    decoded.bitDepth = png_get_bit_depth(png, info);
    decoded.colourType = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    png_get_PLTE(png, info, &palette, &decoded.paletteSize);
    png_uint_32 xPerUnit = 0, yPerUnit = 0;
    int unit = 0;
    // The pHYs chunk is optional; a file without it counts as not having square pixels.
    decoded.squarePixels = png_get_pHYs(png, info, &xPerUnit, &yPerUnit, &unit) != 0 && xPerUnit == yPerUnit;
    // Without this a row would come with two 4-bit pixels to a byte and could not be compared with
    // the core's frames. It takes effect through the update call that follows.
    png_set_packing(png);  // one byte a pixel
    png_read_update_info(png, info);
    decoded.pixels.resize(static_cast<std::size_t>(decoded.width) * decoded.height);
    for (png_uint_32 y = 0; y < decoded.height; ++y)
        png_read_row(png, decoded.pixels.data() + static_cast<std::size_t>(y) * decoded.width, nullptr);
    // Reads on to the end chunk, so a file cut off after its last row fails as well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return decoded;
}

TEST(PngRecording, NumberedIndexedFramesWithSquarePixels)
{
    TempDir dir;
    RecordOptions options;
    options.frames = 3;
    options.out = dir / "f.png";
    options.format = Format::png;
    options.scale = 2;
    ASSERT_EQ(record(options).status, 0);
    // Numbering starts at 1 and goes between the stem and the extension; the plain "f.png" itself
    // is not made.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"f-0001.png", "f-0002.png", "f-0003.png"}));
    const std::vector<Frame> core = coreFrames(options);
    for (int n = 1; n <= 3; ++n) {
        // The three zeros are fixed text, which suits one-digit frame numbers. At scale 2 the 640
        // by 400 screen becomes 1280 by 800, and 16 colours need 4 bits a pixel.
        const DecodedPng png = decodePng(dir / ("f-000" + std::to_string(n) + ".png"));
        EXPECT_EQ(png.width, 1280u);
        EXPECT_EQ(png.height, 800u);
        EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(png.bitDepth, 4);
        EXPECT_EQ(png.paletteSize, 16);
        EXPECT_TRUE(png.squarePixels);
        EXPECT_TRUE(png.pixels == scaled(core[static_cast<std::size_t>(n - 1)], 2)) << "frame " << n;
    }
}

TEST(PngRecording, NumbersAreWideEnoughForTheFrameCount)
{
    // Four digits is the least, so 1 gives "0001"; the width grows once the count needs more, from
    // 10000 on.
    EXPECT_EQ(frameNumberWidth(1), 4);
    EXPECT_EQ(frameNumberWidth(9999), 4);
    EXPECT_EQ(frameNumberWidth(10000), 5);
    EXPECT_EQ(frameNumberWidth(123456789), 9);
}

// ---- Y4M ----------------------------------------------------------------

// Y, Cb and Cr of the colours a run draws, read once from a real recording.
struct Planes {
    int y, cb, cr;
    friend bool operator==(const Planes&, const Planes&) = default;
};
// Lets a failed comparison show the values, such as 150,44,21.
void PrintTo(const Planes& p, std::ostream* os) { *os << p.y << "," << p.cb << "," << p.cr; }

// Indexed by colour number, so the order of the rows matters, and colours above 8 have no entry.
// The values use the full range from 0 to 255: the Y of blue, green and red, 29 + 150 + 76, adds
// up to white's 255.
const Planes measuredPlanes[] = {
    {0, 128, 128},    // black
    {29, 255, 107},   // blue
    {150, 44, 21},    // green
    {179, 171, 1},    // cyan
    {76, 85, 255},    // red
    {105, 212, 235},  // magenta
    {226, 1, 149},    // yellow
    {255, 128, 128},  // white
    {119, 128, 128},  // grey
};

// Binary mode keeps the bytes as they are. A file that can't be opened gives an empty string,
// which the size checks in the tests catch.
std::string readWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The three planes of pixel i of a 640x400 frame that starts at `frame`.
Planes planesAt(const std::string& data, std::size_t frame, std::size_t i)
{
    constexpr std::size_t plane = 640 * 400;
    // `frame` points at the marker "FRAME\n", whose 6 bytes are skipped here. The cast to unsigned
    // char comes first, because with a signed char a sample of 255 would turn into -1.
    const auto at = [&](std::size_t k) { return static_cast<int>(static_cast<unsigned char>(data[frame + 6 + k])); };
    // With 4:4:4 sampling the three planes are equally large and follow one another, so the same i
    // serves in each of them.
    return {at(i), at(plane + i), at(2 * plane + i)};
}

TEST(Y4mRecording, HeaderAndExactPlanesPerFrame)
{
    TempDir dir;
    RecordOptions options;
    options.frames = 2;
    options.out = dir / "v.y4m";
    options.format = Format::y4m;
    options.fps = 25;
    ASSERT_EQ(record(options).status, 0);
    const std::string data = readWhole(dir / "v.y4m");
    const std::string header = "YUV4MPEG2 W640 H400 F25:1 Ip A1:1 C444 XCOLORRANGE=FULL\n";
    ASSERT_EQ(data.substr(0, header.size()), header);
    const std::size_t plane = 640 * 400;
    // Each frame takes 6 + 3 * 256000 = 768006 bytes. The exact size also keeps the reads below
    // within the data.
    ASSERT_EQ(data.size(), header.size() + 2 * (6 + 3 * plane));
    const std::vector<Frame> core = coreFrames(options);
    // Looks at the second frame, so that a wrong length of the first would show as a misplaced
    // marker.
    const std::size_t second = header.size() + (6 + 3 * plane);
    ASSERT_EQ(data.substr(second, 6), "FRAME\n");
    // Black is Y 0 with neutral chroma; the first figure is green.
    std::size_t lit = 0;
    for (std::size_t i = 0; i < plane; ++i) {
        ASSERT_TRUE(core[1][i] == 0 || core[1][i] == 2) << i;
        // Counts drawn pixels, since a frame that is wholly black would pass the comparisons
        // without testing the green.
        lit += core[1][i] != 0;
        ASSERT_EQ(planesAt(data, second, i), core[1][i] == 0 ? (Planes{0, 128, 128}) : (Planes{150, 44, 21})) << i;
    }
    EXPECT_GT(lit, 0u);
}

TEST(Y4mRecording, EachColourHasItsMeasuredPlanes)
{
    // Clocks whose first figure is in the colour wanted.
    const struct {
        flyby::ClockReading clock;
        int colour;
        bool sixteenColours;
    } cases[] = {
        {{12, 34, 56, 0}, 2, true}, {{0, 34, 0, 0}, 4, true}, {{0, 34, 49, 0}, 1, true}, {{0, 0, 0, 0}, 8, true},
        {{0, 34, 0, 0}, 4, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        RecordOptions options;
        options.frames = 1;
        options.out = dir / "v.y4m";
        options.format = Format::y4m;
        options.clock = c.clock;
        options.sixteenColourMode = c.sixteenColours;
        ASSERT_EQ(record(options).status, 0);
        const std::string data = readWhole(dir / "v.y4m");
        // The first frame starts after the header's newline, so this test doesn't depend on the
        // header's wording.
        const std::size_t frame = data.find('\n') + 1;
        ASSERT_EQ(data.size(), frame + 6 + 3 * 640 * 400);
        const Frame core = coreFrames(options).at(0);
        std::size_t lit = 0;
        for (std::size_t i = 0; i < core.size(); ++i) {
            // Must stay ahead of the table lookup: it limits the index to 0 or the wanted colour,
            // which has a row in measuredPlanes.
            ASSERT_TRUE(core[i] == 0 || core[i] == c.colour) << "colour " << c.colour << ", pixel " << i;
            lit += core[i] != 0;
            ASSERT_EQ(planesAt(data, frame, i), measuredPlanes[core[i]]) << "colour " << c.colour << ", pixel " << i;
        }
        EXPECT_GT(lit, 0u) << "colour " << c.colour;
    }
}

TEST(Formats, ChosenByExtensionOrByWhereTheyGo)
{
    // A known extension wins, whether the second argument is true or false, and its case doesn't
    // matter. Without one, true falls back to Y4M and false gives no format. The extension is
    // looked for in the last part of the path alone, so "dir.gif/a" has none.
    EXPECT_EQ(formatForTarget("a.gif", false), Format::gif);
    EXPECT_EQ(formatForTarget("dir.x/A.GIF", false), Format::gif);
    EXPECT_EQ(formatForTarget("f.png", false), Format::png);
    EXPECT_EQ(formatForTarget("v.y4m", false), Format::y4m);
    EXPECT_EQ(formatForTarget("-", true), Format::y4m);
    EXPECT_EQ(formatForTarget("/dev/null", true), Format::y4m);
    EXPECT_EQ(formatForTarget("/tmp/pipe.gif", true), Format::gif);
    EXPECT_EQ(formatForTarget("a.txt", false), std::nullopt);
    EXPECT_EQ(formatForTarget("dir.gif/a", false), std::nullopt);
    EXPECT_EQ(formatForTarget(".gif", false), std::nullopt);  // a hidden file named "gif", no extension
}

// ---- trace ----------------------------------------------------------------

std::string field(const std::string& line, const std::string& name)
{
    // The quotes and the colon belong to the key, so asking for "frame" can't match
    // "frameOriginX".
    const std::string key = "\"" + name + "\":";
    const auto at = line.find(key);
    if (at == std::string::npos)
        return "missing";
    const auto start = at + key.size();
    // The value runs to the next comma or brace. That suits the numbers read here, but not strings
    // holding those characters or nested objects.
    return line.substr(start, line.find_first_of(",}", start) - start);
}

// strtof rounds the text straight to a single; going through a double could round twice and miss
// the last bit.
float single(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

TEST(Trace, FirstFlightFromTheDefaultClock)
{
    TempDir dir;
    RecordOptions options;
    // One more than the 30 frames of a flight, so the last line already belongs to the next
    // figure.
    options.frames = 31;
    options.out = dir / "a.gif";
    options.trace = dir / "t.jsonl";
    options.commandLine = "-3";
    ASSERT_EQ(record(options).status, 0);
    std::ifstream in(dir / "t.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 31u);

    // Seed 5634: the first three draws of the generator (0.712841213,
    // 0.437324166, 0.207661927) made the figure's place and colour.
    const float x = 136.218384f;
    const float y = -25.0703278f;
    const float colour = 2.45363355f;
    const std::string& first = lines[0];
    EXPECT_EQ(field(first, "frame"), "1");
    EXPECT_EQ(field(first, "depthStep"), "1");
    EXPECT_EQ(field(first, "spinAngle"), "72");
    EXPECT_EQ(single(field(first, "figureX")), x);
    EXPECT_EQ(single(field(first, "figureY")), y);
    // The trace has both the number drawn, 2.45363355, and under "colour" the colour 2 it leads
    // to.
    EXPECT_EQ(single(field(first, "figureColour")), colour);
    // The command line says -3, so the sign is dropped.
    EXPECT_EQ(field(first, "idlePasses"), "3");
    EXPECT_EQ(field(first, "colour"), "2");
    const std::string& thirtieth = lines[29];
    EXPECT_EQ(field(thirtieth, "frame"), "30");
    EXPECT_EQ(field(thirtieth, "depthStep"), "0");
    EXPECT_EQ(field(thirtieth, "spinAngle"), "36");
    EXPECT_EQ(single(field(thirtieth, "figureX")), x);  // the same figure all flight
    EXPECT_NE(single(field(lines[30], "figureX")), x);  // frame 31 spawns anew
    for (const std::string& line : lines) {
        EXPECT_EQ(line.front(), '{');
        EXPECT_EQ(line.back(), '}');
    }
}

TEST(Trace, RealsReadBackToTheSameSingle)
{
    // The values strain the number format: 0.1 has no exact single, 3.4028235e38 is the largest
    // finite one, and 16777215 needs all eight digits, where six would give 1.67772e+07.
    flyby::FrameInfo frame;
    frame.frameNumber = 7;
    frame.figureX = 0.1f;
    frame.figureY = -1.0e-7f;
    frame.frameOriginX = 16777215.0f;
    frame.frameOriginY = 3.4028235e38f;
    frame.idlePasses = 16777216.0;
    char line[512];
    // traceLine returns the length it wrote, which makes the string without need of a terminating
    // zero. The last check shows that the newline is counted in it.
    const std::string text(line, traceLine(frame, line, sizeof line));
    EXPECT_EQ(single(field(text, "figureX")), 0.1f);
    EXPECT_EQ(single(field(text, "figureY")), -1.0e-7f);
    EXPECT_EQ(single(field(text, "frameOriginX")), 16777215.0f);
    EXPECT_EQ(single(field(text, "frameOriginY")), 3.4028235e38f);
    EXPECT_EQ(field(text, "idlePasses"), "16777216");
    EXPECT_EQ(text.back(), '\n');
}

// ---- failures leave nothing behind ------------------------------------------

TEST(Failures, NothingIsLeftAfterAFailedOrInterruptedRun)
{
    // In the cases, "1E39" lies beyond the largest single, about 3.4E38, and ends the run with
    // status 6. The missing folder makes creating the output fail before anything is written.
    struct Case {
        const char* name;
        const char* out;
        Format format;
        const char* commandLine;
        bool interrupt;
        int status;
    };
    const Case cases[] = {
        {"run-time error, GIF", "a.gif", Format::gif, "1E39", false, 6},
        {"run-time error, PNG", "f.png", Format::png, "1E39", false, 6},
        {"interrupted, Y4M", "v.y4m", Format::y4m, "", true, exitInterrupted},
        {"interrupted, PNG", "f.png", Format::png, "", true, exitInterrupted},
        {"directory missing", "missing/a.gif", Format::gif, "", false, exitCannotCreate},
        {"directory missing, PNG", "missing/f.png", Format::png, "", false, exitCannotCreate},
    };
    for (const Case& c : cases) {
        TempDir dir;
        RecordOptions options;
        options.frames = 5;
        options.out = dir / c.out;
        options.format = c.format;
        options.trace = dir / "t.jsonl";
        options.commandLine = c.commandLine;
        // The handlers must be in place before the raise, or SIGINT's default action would end the
        // test program. The signal is raised ahead of record(), which so finds an interrupt
        // already pending.
        flyby::signals::install();
        flyby::signals::reset();
        if (c.interrupt)
            std::raise(SIGINT);
        const RecordOutcome outcome = record(options);
        // Clears the interrupt so that the next case doesn't start out interrupted.
        flyby::signals::reset();
        EXPECT_EQ(outcome.status, c.status) << c.name;
        // Statuses below 64 must come without a message, the others with one.
        EXPECT_EQ(outcome.message.empty(), c.status < 64) << c.name << ": " << outcome.message;
        // The trace file goes to the same folder, so it must be gone too. GoogleTest evaluates
        // what is streamed just when the check fails, which is why front() isn't called on an
        // empty list.
        EXPECT_TRUE(dir.names().empty()) << c.name << ": " << dir.names().front();
    }
}

TEST(Failures, AFullDeviceIsAnIoError)
{
    RecordOptions options;
    options.frames = 3;
    // On Linux this device opens normally but answers writes with "no space left", so the failure
    // comes after the output was opened.
    options.out = "/dev/full";
    options.format = Format::gif;
    const RecordOutcome outcome = record(options);
    EXPECT_EQ(outcome.status, exitIoError);
    EXPECT_NE(outcome.message.find("/dev/full"), std::string::npos) << outcome.message;
}

TEST(Failures, AnExistingFileIsReplacedOnlyBySuccess)
{
    TempDir dir;
    {
        // The unnamed stream closes at the end of the statement, so the three bytes are in the
        // file before anything else looks at it.
        std::ofstream(dir / "a.gif") << "old";
    }
    ::chmod((dir / "a.gif").c_str(), 0640);
    RecordOptions options;
    options.frames = 3;
    options.out = dir / "a.gif";
    options.commandLine = "1E39";
    EXPECT_EQ(record(options).status, 6);
    // Still the 3 bytes of "old": the failed run has neither removed nor cut the file.
    EXPECT_EQ(fs::file_size(dir / "a.gif"), 3u);
    options.commandLine = "";
    EXPECT_EQ(record(options).status, 0);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.gif"});
    // Far more than the old 3 bytes, so the recording has taken the file's place.
    EXPECT_GT(fs::file_size(dir / "a.gif"), 100u);
    struct stat info {};
    ::stat((dir / "a.gif").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777u, 0640u);  // keeps the mode of the file it replaced
}

// A file's identity and contents, to tell it is the very file it was.
struct FileState {
    // The inode tells a file put back by renaming from a copy with the same contents: a copy would
    // have another number.
    ino_t inode = 0;
    unsigned mode = 0;
    std::string contents;
    bool operator==(const FileState&) const = default;
};

FileState fileState(const fs::path& path)
{
    struct stat info {};
    // lstat doesn't follow a symbolic link. A path that doesn't exist gives the empty state, so
    // "missing before and after" compares as equal.
    if (::lstat(path.c_str(), &info) != 0)
        return {};
    std::ifstream in(path, std::ios::binary);
    // The mask keeps the permission bits with the set-id and sticky bits, and drops the file type.
    return {info.st_ino, info.st_mode & 07777u, std::string(std::istreambuf_iterator<char>(in), {})};
}

TEST(Failures, APngSetThatCannotBeMovedInLeavesTheOlderFilesAsTheyWere)
{
    TempDir dir;
    std::ofstream(dir / "s-0001.png") << "older frame 1";
    std::ofstream(dir / "s-0003.png") << "older frame 3";
    // A folder stands where frame 2 must go, and a file can't be renamed over it. Frame 1 comes
    // before it and frames 3 and 4 after, so a set moved in halfway would show.
    fs::create_directory(dir / "s-0002.png");
    std::ofstream(dir / "s-0002.png" / "inside") << "kept";
    // Taken before the recording, so that the comparison afterwards covers inode, mode and
    // contents.
    const FileState first = fileState(dir / "s-0001.png"), third = fileState(dir / "s-0003.png");

    RecordOptions options;
    options.frames = 4;
    options.out = dir / "s.png";
    options.format = Format::png;
    const RecordOutcome failed = record(options);
    EXPECT_EQ(failed.status, exitIoError);
    EXPECT_NE(failed.message.find("s-0002.png"), std::string::npos) << failed.message;
    // No s-0004.png and no hidden file may remain, although four frames were recorded.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"s-0001.png", "s-0002.png", "s-0003.png"}));
    EXPECT_TRUE(fileState(dir / "s-0001.png") == first) << "s-0001.png is not the file it was";
    EXPECT_TRUE(fileState(dir / "s-0003.png") == third) << "s-0003.png is not the file it was";
    EXPECT_EQ(fileState(dir / "s-0002.png" / "inside").contents, "kept");

    // Without the folder in the way, the set replaces the older files.
    fs::remove_all(dir / "s-0002.png");
    EXPECT_EQ(record(options).status, 0);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"s-0001.png", "s-0002.png", "s-0003.png", "s-0004.png"}));
    // The older file held plain text, so decoding it as a picture 640 wide proves that it was
    // replaced.
    EXPECT_EQ(decodePng(dir / "s-0003.png").width, 640u);
}

// Temporary files ("." names) anywhere under a folder.
int temporaryFilesUnder(const fs::path& folder)
{
    int found = 0;
    // Goes through subfolders as well, since a temporary file might lie beside the link or beside
    // the file it leads to.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        found += entry.path().filename().string().starts_with(".") ? 1 : 0;
    return found;
}

TEST(Failures, AnOutputThroughASymbolicLinkReplacesWhereItLeadsAndKeepsTheLink)
{
    struct Case {
        const char* name;
        const char* link;    // the link's text, from the folder it is in
        const char* target;  // where the recording must land
        bool older;          // a file is there before
    };
    const Case cases[] = {
        {"a link to a file", "real/t.gif", "real/t.gif", true},
        {"a dangling link", "real/new.gif", "real/new.gif", false},
        {"a link to a link", "again.gif", "real/t.gif", true},
        {"a link out of its folder", "../real/t.gif", "real/t.gif", true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directories(dir / "real");
        if (c.older) {
            std::ofstream(dir / c.target) << "older";
            ::chmod((dir / c.target).c_str(), 0640);
        }
        const bool outOfItsFolder = std::string_view(c.link).starts_with("../");
        if (outOfItsFolder)
            fs::create_directories(dir / "links");
        // A relative link is resolved from the folder that holds it. "../real/t.gif" therefore
        // needs a link placed one level down, in "links", to reach the same target.
        const fs::path link = outOfItsFolder ? dir / "links" / "a.gif" : dir / "a.gif";
        fs::create_symlink(c.link, link);
        if (std::string_view(c.link) == "again.gif")
            fs::create_symlink("real/t.gif", dir / "again.gif");
        // For the dangling link this is the empty state with inode 0, so the check after the
        // failed run also proves that no target was created.
        const FileState before = fileState(dir / c.target);

        RecordOptions options;
        options.frames = 3;
        options.out = link;
        options.commandLine = "1E39";  // a failed run leaves all as it was
        EXPECT_EQ(record(options).status, 6) << c.name;
        EXPECT_TRUE(fileState(dir / c.target) == before) << c.name;
        EXPECT_EQ(temporaryFilesUnder(dir / "."), 0) << c.name;

        options.commandLine = "";
        EXPECT_EQ(record(options).status, 0) << c.name;
        // Goes on to the next case, because read_symlink throws when its path isn't a link.
        if (!fs::is_symlink(link)) {
            ADD_FAILURE() << c.name << ": the link itself was replaced";
            continue;
        }
        EXPECT_EQ(fs::read_symlink(link), c.link) << c.name;
        EXPECT_EQ(decodeGif(dir / c.target).frames.size(), 3u) << c.name;
        const FileState after = fileState(dir / c.target);
        // A replaced file passes its mode on; where there was none, the new file gets the mode for
        // new files.
        EXPECT_EQ(after.mode, c.older ? 0640u : newFileMode()) << c.name;
        EXPECT_NE(after.inode, before.inode) << c.name << ": rewritten in place, not replaced";
        EXPECT_EQ(temporaryFilesUnder(dir / "."), 0) << c.name;
    }
}

// The GIF writer told each frame's line colour writes the same file as one
// that looks at the pixels for it, for every colour, in boxes holding the
// colour and in boxes where it was only taken away.
TEST(GifRecording, TheLineColourGivesTheCodeSizeThePixelsWould)
{
    TempDir dir;
    for (int colour = 1; colour < 16; ++colour) {
        std::string files[2];
        // Pass 0 gives the writer -1, so that it looks for the colour itself; pass 1 tells it the
        // colour. Both draw the same frames.
        for (int told = 0; told < 2; ++told) {
            WriterSettings settings;
            settings.path = (dir / ("c" + std::to_string(told) + ".gif")).string();
            auto writer = openGifWriter(settings);
            flyby::GraphicsScreen screen;
            // Clears before drawing, so each list names the lines a frame shows and a line left
            // out is erased.
            const auto frame = [&](std::initializer_list<float> ys) {
                screen.clearGraphics();
                for (const float y : ys)
                    screen.drawLine(100, y, 300, y + 40, static_cast<std::int16_t>(colour));
                writer->addFrame(screen, told != 0 ? colour : -1, 20);
            };
            // The steps draw two lines, add one, take one away, empty the screen and draw again,
            // so that changes which add colour and changes which just remove it both occur.
            frame({10, 200});
            frame({10, 200, 300});
            frame({10, 300});  // the box of the line at 200 is black now
            frame({});
            frame({50});
            writer->finish();
            // Follows finish() and comes before the file is read back under its final name.
            writer->commit();
            files[told] = readWhole(settings.path);
        }
        EXPECT_TRUE(files[0] == files[1]) << "colour " << colour;
    }
}

// The change box and each row's span, against a plain pixel-by-pixel
// look: frames that differ in a few scattered pixels, in bounds of every
// width around the steps the rows are compared in.
TEST(ChangeBox, IsTheBoxAndTheSpansOfTheDifferingPixels)
{
    // A fixed seed repeats the same frames in each run, so a failure can be reproduced.
    std::mt19937 random(14);
    for (const int width : {1, 5, 15, 16, 17, 63, 64, 65, 100, 129, 640}) {
        for (int round = 0; round < 20; ++round) {
            Frame held(screenWidth * screenHeight, 0), incoming(held);
            // At full width the remainder would be taken by zero, so that case is set apart. The
            // top stays below 300, which puts the bottom at 398 at most, inside the 400 rows.
            const int left = width == screenWidth ? 0 : static_cast<int>(random() % (screenWidth - width));
            const int top = static_cast<int>(random() % 300);
            const flyby::PixelBox bound{left, top, left + width - 1, top + 99};
            const int changes = static_cast<int>(random() % 4);  // 0: the frames are equal
            for (int k = 0; k < changes; ++k) {
                const std::size_t at = static_cast<std::size_t>(bound.top + static_cast<int>(random() % 100)) *
                                           screenWidth +
                                       static_cast<std::size_t>(bound.left + static_cast<int>(random() % width));
                // Values from 1 to 15 differ from the held 0, so each pixel picked is a change.
                // Two picks may hit the same pixel, which then counts once.
                incoming[at] = static_cast<std::uint8_t>(1 + random() % 15);
            }
            flyby::PixelBox expected;
            RowSpans spans{};
            const flyby::PixelBox box = changedBox(held.data(), incoming.data(), bound, spans);
            for (int y = bound.top; y <= bound.bottom; ++y) {
                // A first greater than last stands for a row without changes.
                RowSpan row{0, -1};
                for (int x = bound.left; x <= bound.right; ++x)
                    if (held[static_cast<std::size_t>(y * screenWidth + x)] !=
                        incoming[static_cast<std::size_t>(y * screenWidth + x)]) {
                        expected.include(x, y);
                        // Keeps the first column once the span holds something, while last moves
                        // on with each differing pixel.
                        row.first = row.first <= row.last ? row.first : x;
                        row.last = x;
                    }
                const RowSpan& span = spans[static_cast<std::size_t>(y)];
                // For an unchanged row only emptiness is compared, so changedBox may mark it with
                // whatever numbers it likes as long as first exceeds last.
                ASSERT_EQ(span.first <= span.last, row.first <= row.last) << width << " row " << y;
                if (row.first <= row.last) {
                    EXPECT_EQ(span.first, row.first) << width << " row " << y;
                    EXPECT_EQ(span.last, row.last) << width << " row " << y;
                }
            }
            ASSERT_EQ(box.empty(), expected.empty()) << width;
            if (!expected.empty()) {
                EXPECT_EQ(box.left, expected.left) << width;
                EXPECT_EQ(box.right, expected.right) << width;
                EXPECT_EQ(box.top, expected.top) << width;
                EXPECT_EQ(box.bottom, expected.bottom) << width;
            }
        }
    }
}

TEST(FrameRows, AWidenedRowRepeatsEachPixelScaleTimes)
{
    std::mt19937 random(4);
    for (const int width : {1, 7, 16, 17, 33, 640})
        for (int scale = 1; scale <= 10; ++scale) {
            Frame row(static_cast<std::size_t>(width));
            for (auto& pixel : row)
                pixel = static_cast<std::uint8_t>(random() % 16);
            // The extra byte is a guard: 0xEE can't be a pixel value, as those stay below 16, so a
            // write past the row shows in the last check.
            Frame wide(static_cast<std::size_t>(width * scale) + 1, 0xEE);
            widenRow(row.data(), width, scale, wide.data());
            for (int x = 0; x < width * scale; ++x)
                ASSERT_EQ(wide[static_cast<std::size_t>(x)], row[static_cast<std::size_t>(x / scale)])
                    << width << " x" << scale << " at " << x;
            EXPECT_EQ(wide.back(), 0xEE) << "written past the row: " << width << " x" << scale;
        }
}

// The hidden name beside a target fits the longest name the folder takes
// whatever the target's length, cut where a character begins.
TEST(OutputFile, TheHiddenNameFitsTheLongestName)
{
    using flyby::recorder::hiddenPattern;
    const std::string accented = "\xC3\xA9";  // one character, two bytes
    struct Case {
        std::string name;
        std::size_t longest;
        std::string pattern;
    };
    // The dot in front and ".XXXXXX" behind take 8 bytes, leaving 247 of 255 for the name. With
    // 246 letters before it, the two-byte character would end at 248, so it is dropped whole;
    // after 245 it just fits. With a limit of 14, 6 bytes remain, and "longer name" becomes
    // "longer".
    for (const Case& c : std::vector<Case>{
             {"a.gif", 255, ".a.gif.XXXXXX"},
             {std::string(247, 'n'), 255, "." + std::string(247, 'n') + ".XXXXXX"},
             {std::string(248, 'n'), 255, "." + std::string(247, 'n') + ".XXXXXX"},
             {std::string(255, 'n'), 255, "." + std::string(247, 'n') + ".XXXXXX"},
             {std::string(246, 'n') + accented, 255, "." + std::string(246, 'n') + ".XXXXXX"},
             {std::string(245, 'n') + accented, 255, "." + std::string(245, 'n') + accented + ".XXXXXX"},
             {"name", 14, ".name.XXXXXX"},
             {"longer name", 14, ".longer.XXXXXX"},
         }) {
        const std::string got = hiddenPattern(c.name, c.longest);
        EXPECT_EQ(got, c.pattern) << c.name.size() << " bytes in " << c.longest;
        EXPECT_LE(got.size(), c.longest);
    }
    // 14 is the least that POSIX lets a system allow for a file name.
    EXPECT_GE(flyby::recorder::longestName(""), 14u);
}

}  // namespace
