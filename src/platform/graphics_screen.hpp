#pragma once
// The PC-9801 graphics screen as an in-memory surface: a 640x400 indexed
// framebuffer with the old display's palette, its two clears and its clipped
// line, plus the text layer that lies over it. Displays read it; only the
// program writes it.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace flyby {

inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 400;

// A colour of the palette, each component on the old 0..15 intensity scale.
struct PaletteColour {
    std::uint8_t red, green, blue;
};

// 0..15 intensities spread over 0..255 (15 -> 255, 7 -> 119, 10 -> 170).
constexpr std::uint8_t intensityTo8Bit(std::uint8_t intensity) { return static_cast<std::uint8_t>(intensity * 17); }

inline constexpr std::array<PaletteColour, 16> defaultPalette = {{
    {0, 0, 0},    {0, 0, 15},  {0, 15, 0},  {0, 15, 15}, {15, 0, 0},  {15, 0, 15},
    {15, 15, 0},  {15, 15, 15}, {7, 7, 7},  {0, 0, 10},  {0, 10, 0},  {0, 10, 10},
    {10, 0, 0},   {10, 0, 10}, {10, 10, 0}, {10, 10, 10},
}};

// A palette colour in 8-bit components.
struct Rgb8 {
    std::uint8_t red, green, blue;
    friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// The palette as every display shows it: the one conversion to 8 bits.
inline constexpr std::array<Rgb8, 16> rgbPalette = [] {
    std::array<Rgb8, 16> rgb{};
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = {intensityTo8Bit(defaultPalette[i].red), intensityTo8Bit(defaultPalette[i].green),
                  intensityTo8Bit(defaultPalette[i].blue)};
    return rgb;
}();

// A pixel rectangle, corners inclusive; empty when right < left.
struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
    void include(int x, int y);
    void include(const PixelBox& other);
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

inline constexpr PixelBox wholeScreen{0, 0, screenWidth - 1, screenHeight - 1};

// The part of a box that lies on the screen; empty when none does.
PixelBox clippedToScreen(const PixelBox& box);

// The text layer: 80 columns over 25 rows (20 on a 20-line console), the
// bottom row being the function-key row. A full-width character takes two
// cells: the first holds it, the second holds `continuationCell`.
class TextLayer {
public:
    static constexpr int columns = 80;
    static constexpr int maxRows = 25;
    static constexpr char32_t continuationCell = 0xFFFFFFFFu;

    explicit TextLayer(int rows = 25);

    int rows() const { return rows_; }
    int functionKeyRow() const { return rows_ - 1; }
    char32_t cell(int row, int column) const { return cells_[static_cast<std::size_t>(row * columns + column)]; }
    bool rowBlank(int row) const;
    bool blank() const;

    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    bool cursorShown() const { return cursorShown_; }
    bool functionKeyRowShown() const { return functionKeyRowShown_; }

    void clearAll();
    void clearRow(int row);
    void homeCursor() { cursorRow_ = 0; cursorColumn_ = 0; }
    void showCursor(bool shown) { cursorShown_ = shown; }
    void showFunctionKeyRow(bool shown) { functionKeyRowShown_ = shown; }

    // Console output at the cursor: UTF-8, '\n' starts the next row (the
    // layer scrolls at the bottom), a full-width character takes two cells
    // and wraps whole.
    void write(std::string_view utf8);

    // Bumped by every change, so a display can tell when to redraw.
    std::uint32_t revision() const { return revision_; }

private:
    void newLine();
    void put(char32_t character, int width);

    std::array<char32_t, columns * maxRows> cells_{};
    int rows_;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    bool cursorShown_ = true;
    bool functionKeyRowShown_ = true;
    std::uint32_t revision_ = 0;
};

// Whether a character takes two cells of the text layer.
bool isWideCharacter(char32_t c);

class GraphicsScreen {
public:
    explicit GraphicsScreen(bool sixteenColourMode = true, int textRows = 25);

    bool sixteenColourMode() const { return sixteenColourMode_; }

    // Blanks the whole text layer and the graphics; cursor home, hidden.
    void clearScreen();
    // Blanks the graphics and the function-key row; cursor home, hidden.
    void clearGraphics();
    // A solid one-pixel line between the rounded, clipped endpoints, both
    // included. Colours are taken modulo 8 in 8-colour mode.
    void drawLine(float x1, float y1, float x2, float y2, std::int16_t colour);

    std::uint8_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * screenWidth + x)]; }
    std::span<const std::uint8_t> pixels() const { return pixels_; }

    // Pixels that may be lit: everything drawn since the last clear.
    const PixelBox& litBox() const { return litBox_; }

    TextLayer& text() { return text_; }
    const TextLayer& text() const { return text_; }

private:
    void fillBlack();
    void plotLine(int x1, int y1, int x2, int y2, std::uint8_t colour);

    std::array<std::uint8_t, screenWidth * screenHeight> pixels_{};
    PixelBox litBox_{};
    bool sixteenColourMode_;
    TextLayer text_;
};

}  // namespace flyby
