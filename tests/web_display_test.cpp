// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The browser display: the RGBA picture the page draws, the box it must
// redraw, the report's text in the embedded glyphs, and the key buffer.

#include "displays/web/web_display.hpp"

#include <gtest/gtest.h>

#include <string>

#include "figure/utf8.hpp"
#include "platform/error_report.hpp"
#include "support/headless_run.hpp"

namespace flyby::web {
namespace {

// Compares the picture held by WebDisplay with the screen that a headless run produces, pixel by
// pixel through the palette, first for plain frames and then with a report's glyphs on top. The
// display is handed to the run, and each test steps the run before reading the display. Taking the
// changed box also empties it, so the order of the takes matters. The remaining tests cover the
// embedded font's characters and the limit of the key buffer.
Rgb8 pictureAt(const WebDisplay& display, int x, int y)
{
    // Four bytes a pixel, rows packed without padding: pixel (2, 1) starts at byte 4 *
    // (screenWidth + 2).
    const std::uint8_t* p = display.rgba() + 4 * (y * screenWidth + x);
    EXPECT_EQ(p[3], 255) << "at " << x << "," << y;
    return {p[0], p[1], p[2]};
}

// The pixels of the picture that are not the screen's through the palette.
int pixelsUnlikeTheScreen(const WebDisplay& display, const GraphicsScreen& screen)
{
    int unlike = 0;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            unlike += pictureAt(display, x, y) == rgbPalette[screen.pixel(x, y) & 15u] ? 0 : 1;
    return unlike;
}

TEST(WebDisplay, EveryFrameIsTheScreenThroughThePalette)
{
    WebDisplay display;
    testing::HeadlessRun run("", &display);
    // Stepping one frame at a time ties framesShown to the loop counter, and the assertion stops
    // at the first frame that differs.
    for (int frame = 1; frame <= 40; ++frame) {
        ASSERT_TRUE(run.frames(1));
        ASSERT_EQ(pixelsUnlikeTheScreen(display, run.screen()), 0) << "frame " << frame;
        EXPECT_EQ(display.framesShown(), static_cast<std::uint64_t>(frame));
    }
}

TEST(WebDisplay, TheBoxToRedrawHoldsWhatWasAndWhatIsLit)
{
    WebDisplay display;
    EXPECT_EQ(display.takeChangedBox(), wholeScreen) << "the page's canvas starts empty";
    EXPECT_TRUE(display.takeChangedBox().empty());

    testing::HeadlessRun run("", &display);
    // The take after these frames discards their box, so the next one covers a single frame.
    ASSERT_TRUE(run.frames(5));
    (void)display.takeChangedBox();
    const PixelBox before = run.screen().litBox();
    ASSERT_TRUE(run.frames(1));
    // Pixels lit before must be redrawn to clear them, and those lit now to show them. If columns
    // 10 to 20 were lit and now 12 to 22 are, the box spans 10 to 22.
    PixelBox expected = before;
    expected.include(run.screen().litBox());
    EXPECT_EQ(display.takeChangedBox(), clippedToScreen(expected));
    EXPECT_TRUE(display.takeChangedBox().empty()) << "taken once";

    ASSERT_TRUE(run.frames(2));
    EXPECT_FALSE(display.takeChangedBox().empty()) << "boxes of frames not yet drawn add up";
}

TEST(WebDisplay, TheReportIsDrawnInWhiteGlyphsOverTheWholePicture)
{
    WebDisplay display;
    testing::HeadlessRun run("1E39", &display);
    // Start-up fails; the report is written and its prompt waits.
    Step step;
    // Runs until the program waits for a key or ends; the assertion below accepts only the wait.
    do {
        step = run.step();
    } while (!step.untilKey && !step.ended);
    ASSERT_FALSE(step.ended);
    EXPECT_EQ(display.takeChangedBox(), wholeScreen);

    const TextLayer& text = run.screen().text();
    EmbeddedFont font;
    int cellsChecked = 0;
    for (int row = 0; row < text.rows(); ++row) {
        for (int column = 0; column < TextLayer::columns; ++column) {
            const char32_t c = text.cell(row, column);
            // Blank cells draw nothing, and a continuation cell belongs to the wide glyph before
            // it.
            if (c == U' ' || c == TextLayer::continuationCell || c == 0)
                continue;
            Glyph glyph;
            ASSERT_TRUE(font.glyph(c, glyph)) << "no glyph for U+" << std::hex << static_cast<unsigned>(c);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < glyph.width; ++x) {
                    // The leftmost pixel is bit 15 whatever the width, so a glyph 8 wide uses bits
                    // 15 to 8.
                    const bool set = (glyph.rows[static_cast<std::size_t>(y)] >> (15 - x)) & 1u;
                    // Unset bits let the screen show through. Cells are 8 by 16: row 2, column 3
                    // starts at pixel (24, 32).
                    const Rgb8 expected = set ? rgbPalette[7] : rgbPalette[run.screen().pixel(column * 8 + x, row * 16 + y) & 15u];
                    ASSERT_EQ(pictureAt(display, column * 8 + x, row * 16 + y), expected)
                        << "row " << row << " column " << column;
                }
            ++cellsChecked;
        }
    }
    // Without this, a text layer with nothing but skipped cells would pass.
    EXPECT_GT(cellsChecked, 40) << "the message, the module line and the prompt";
}

TEST(WebDisplay, EveryCharacterTheReportCanPrintHasAGlyph)
{
    EmbeddedFont font;
    for (const int number : {errors::syntax, errors::outOfData, errors::overflow, errors::divisionByZero,
                             errors::typeMismatch, 99}) {
        // The appended digits bring in all sixteen hexadecimal ones, whichever the report itself
        // contains.
        const std::string text = runTimeErrorReportText(RunTimeError(number, 0xFEDCBA98u)) + "0123456789ABCDEF";
        for (std::size_t at = 0; at < text.size();) {
            const utf8::Decoded d = utf8::decode(text, at);
            Glyph glyph;
            if (d.character != U'\n')
                EXPECT_TRUE(font.glyph(d.character, glyph))
                    << "error " << number << ": U+" << std::hex << static_cast<unsigned>(d.character);
            at += d.length;
        }
    }
    Glyph replacement;
    EXPECT_TRUE(font.glyph(utf8::replacementCharacter, replacement));
    EXPECT_EQ(replacement.width, 8);
    Glyph wide;
    ASSERT_TRUE(font.glyph(U'計', wide));
    EXPECT_EQ(wide.width, 16);
    EXPECT_FALSE(font.glyph(U'\u9F8D', wide)) << "only what the program prints is embedded";
}

TEST(WebDisplay, KeyStrokesComeInOrderAndAFullBufferDropsTheRest)
{
    WebDisplay display;
    KeyStroke stroke;
    EXPECT_FALSE(display.keyWaiting());
    EXPECT_FALSE(display.pollKeyStroke(stroke));
    for (int i = 0; i < 100; ++i)
        display.pushKeyStroke(KeyStroke::byte(static_cast<std::uint8_t>(i)));
    EXPECT_TRUE(display.keyWaiting());
    int taken = 0;
    while (display.pollKeyStroke(stroke)) {
        EXPECT_EQ(stroke.bytes[0], taken);
        ++taken;
    }
    // Of the 100 strokes pushed, 0 to 63 are kept and the later ones dropped.
    EXPECT_EQ(taken, 64);
    EXPECT_FALSE(display.keyWaiting());
}

}  // namespace
}  // namespace flyby::web
