#include "displays/window/window_scaling.hpp"
#include "displays/window/window_picture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics_screen.hpp"

namespace flyby::window {
namespace {

constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t red = 0xFFFF0000u;
constexpr std::uint32_t green = 0xFF00FF00u;
constexpr std::uint32_t grey = 0x12345678u;  // what the target held before

struct Canvas {
    Canvas(int width, int height) : pixels(static_cast<std::size_t>(width * height), grey), w(width), h(height) {}
    PixelTarget target() { return {pixels.data(), w, w, h}; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * w + x)]; }
    std::vector<std::uint32_t> pixels;
    int w, h;
};

std::vector<std::uint32_t> blackPicture()
{
    return std::vector<std::uint32_t>(static_cast<std::size_t>(screenWidth * screenHeight), black);
}

void set(std::vector<std::uint32_t>& picture, int x, int y, std::uint32_t colour)
{
    picture[static_cast<std::size_t>(y * screenWidth + x)] = colour;
}

TEST(PaintPicture, AWholeScaleTouchesOnlyTheBoxItCovers)
{
    auto picture = blackPicture();
    set(picture, 10, 20, red);
    Canvas canvas(1300, 820);
    const Rect place = pictureRect(canvas.w, canvas.h);  // scale 2 at 10,10
    const Rect painted = paintPicture(picture, {10, 20, 11, 21}, place, canvas.target(), black);
    EXPECT_EQ(painted, (Rect{30, 50, 4, 4}));
    for (int y = 50; y < 52; ++y)
        for (int x = 30; x < 32; ++x)
            EXPECT_EQ(canvas.at(x, y), red) << x << "," << y;
    EXPECT_EQ(canvas.at(32, 50), black);
    EXPECT_EQ(canvas.at(33, 53), black);
    EXPECT_EQ(canvas.at(29, 50), grey);  // outside the box: left as it was
    EXPECT_EQ(canvas.at(30, 54), grey);
}

TEST(PaintPicture, TheWholePictureFillsItsPlaceAndNoMore)
{
    auto picture = blackPicture();
    set(picture, 0, 0, green);
    set(picture, screenWidth - 1, screenHeight - 1, red);
    Canvas canvas(1280, 1024);
    const Rect place = pictureRect(canvas.w, canvas.h);  // scale 2 at 0,112
    const Rect painted = paintPicture(picture, wholeScreen, place, canvas.target(), black);
    EXPECT_EQ(painted, (Rect{0, 112, 1280, 800}));
    EXPECT_EQ(canvas.at(0, 112), green);
    EXPECT_EQ(canvas.at(1, 113), green);
    EXPECT_EQ(canvas.at(1279, 911), red);
    EXPECT_EQ(canvas.at(0, 111), grey);
    EXPECT_EQ(canvas.at(0, 912), grey);
}

TEST(PaintPicture, APreviewLightsAPixelWhenAnyOfItsBlockIsLit)
{
    // 320x200: blocks of 2x2; a lone lit pixel anywhere in a block lights it,
    // in the colour of the block's first lit pixel, row by row.
    auto picture = blackPicture();
    set(picture, 1, 1, red);     // block (0,0), its last pixel
    set(picture, 3, 0, green);   // block (1,0): the first lit row wins
    set(picture, 2, 1, red);
    Canvas canvas(320, 200);
    const Rect place = pictureRect(canvas.w, canvas.h);
    paintPicture(picture, wholeScreen, place, canvas.target(), black);
    EXPECT_EQ(canvas.at(0, 0), red);
    EXPECT_EQ(canvas.at(1, 0), green);
    EXPECT_EQ(canvas.at(2, 0), black);
    EXPECT_EQ(canvas.at(0, 1), black);
}

TEST(PaintPicture, APreviewOfUnevenBlocksCoversTheBoxItChanged)
{
    // 100x62 (16:10 of a 100-wide preview): blocks of 6 or 7 pixels.
    auto picture = blackPicture();
    set(picture, 639, 399, red);
    Canvas canvas(100, 62);
    const Rect place = pictureRect(canvas.w, canvas.h);
    const Rect painted = paintPicture(picture, {639, 399, 639, 399}, place, canvas.target(), black);
    EXPECT_EQ(painted.width, 1);
    EXPECT_EQ(painted.height, 1);
    EXPECT_EQ(canvas.at(painted.x, painted.y), red);
    EXPECT_EQ(painted.x, place.x + place.width - 1);
    EXPECT_EQ(painted.y, place.y + place.height - 1);
}

TEST(PaintPicture, NothingForAnEmptyBoxOrPlace)
{
    auto picture = blackPicture();
    Canvas canvas(640, 400);
    EXPECT_EQ(paintPicture(picture, PixelBox{}, pictureRect(640, 400), canvas.target(), black).width, 0);
    EXPECT_EQ(paintPicture(picture, wholeScreen, Rect{}, canvas.target(), black).width, 0);
    EXPECT_EQ(canvas.at(0, 0), grey);
}

TEST(DifferingBox, TheSmallestBoxOfChangedColoursAndTheShownFrameKeptUp)
{
    std::vector<std::uint8_t> now(static_cast<std::size_t>(screenWidth * screenHeight), 0);
    std::vector<std::uint8_t> shown = now;
    EXPECT_TRUE(differingBox(now, shown, wholeScreen).empty());
    now[static_cast<std::size_t>(30 * screenWidth + 100)] = 5;
    now[static_cast<std::size_t>(60 * screenWidth + 40)] = 3;
    now[static_cast<std::size_t>(399 * screenWidth + 639)] = 1;  // outside the box asked about
    EXPECT_EQ(differingBox(now, shown, {0, 0, 200, 100}), (PixelBox{40, 30, 100, 60}));
    EXPECT_TRUE(differingBox(now, shown, {0, 0, 200, 100}).empty());  // shown is up to date there
    EXPECT_EQ(differingBox(now, shown, {-5, -5, 900, 900}), (PixelBox{639, 399, 639, 399}));
    EXPECT_EQ(shown, now);
}

}  // namespace
}  // namespace flyby::window
