// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The kitty picture: libpng writing into memory from an arena (its errors
// come back by longjmp into encodePng), then the base64 chunks of the
// graphics protocol.

#include "displays/terminal/kitty_picture.hpp"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstdio>

namespace flyby::terminal {

namespace {

// One 8 MiB block, taken by the PngArena constructor and reused for every image.
constexpr std::size_t arenaBytes = 8u << 20;
// The protocol takes at most 4096 bytes of base64 a command.
constexpr std::size_t chunkBytes = 3072;

png_voidp arenaAllocate(png_structp png, png_alloc_size_t bytes)
{
    return static_cast<PngArena*>(png_get_mem_ptr(png))->allocate(bytes);
}
// Single blocks are not given back; encodePng resets the whole arena before the next image.
void arenaFree(png_structp, png_voidp) {}

void appendPngBytes(png_structp png, png_bytep data, std::size_t size)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
void flushPng(png_structp) {}
// libpng requires that an error handler does not return; the jump lands at the setjmp in
// encodePng.
void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

constexpr std::array<png_color, 16> pngPalette = [] {
    std::array<png_color, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = {rgbPalette[i].red, rgbPalette[i].green, rgbPalette[i].blue};
    return colours;
}();

void appendBase64(std::string_view bytes, std::string& out)
{
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t i = 0;
    // Three bytes become four digits of 6 bits: "Man" is 0x4D616E, split into 19, 22, 5 and 46,
    // which gives "TWFu". The top digit needs no mask, as v has only 24 bits.
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    // One or two bytes remain; missing bits count as zero and '=' fills the group to four: "M"
    // gives "TQ==" and "Ma" gives "TWE=".
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += two ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
}

// A row of source pixels widened by the scale and packed two to a byte.
void packRow(const std::uint8_t* source, int count, int scale, std::uint8_t* packed)
{
    // Without widening, pixels pair up directly, the left one in the high nibble: colours 1, 2, 3
    // become 0x12 0x30.
    if (scale == 1) {
        int x = 0;
        for (; x + 1 < count; x += 2)
            *packed++ = static_cast<std::uint8_t>((source[x] & 15u) << 4 | (source[x + 1] & 15u));
        if (x < count)
            *packed = static_cast<std::uint8_t>((source[x] & 15u) << 4);
        return;
    }
    // A pair can span two source pixels when the scale is odd: colours 5 and 6 at scale 3 become
    // 0x55 0x56 0x66.
    int half = 0;  // a high nibble waiting for its low one
    bool pending = false;
    for (int x = 0; x < count; ++x) {
        const int colour = source[x] & 15;
        for (int k = 0; k < scale; ++k) {
            if (pending)
                *packed++ = static_cast<std::uint8_t>(half | colour);
            else
                half = colour << 4;
            pending = !pending;
        }
    }
    // An odd number of widened pixels leaves a last high nibble; its low one is 0 and lies outside
    // the image.
    if (pending)
        *packed = static_cast<std::uint8_t>(half);
}

}  // namespace

PngArena::PngArena() : memory_(new unsigned char[arenaBytes]) {}

void* PngArena::allocate(std::size_t bytes)
{
    // Rounds up to a multiple of 16 to keep blocks aligned: after 20 bytes used, the next starts
    // at 32.
    const std::size_t start = (used_ + 15) & ~std::size_t{15};
    // Subtracting avoids the overflow that start + bytes could have with a huge request. `start`
    // cannot pass the end, as arenaBytes is itself a multiple of 16.
    if (bytes > arenaBytes - start)
        return nullptr;
    used_ = start + bytes;
    return memory_.get() + start;
}

// Appends to `png` without clearing it, and after a failure it may hold part of an image. The
// box's corners are inclusive and must lie on the surface.
bool encodePng(std::span<const std::uint8_t> pixels, int scale, PngArena& arena, std::vector<std::uint8_t>& row,
               std::string& png, const PixelBox& box)
{
    // This ends the life of all blocks from the previous image, so an arena serves one encoding at
    // a time.
    arena.reset();
    const auto width = static_cast<std::size_t>((box.right - box.left + 1) * scale);
    // Two pixels a byte, rounded up: a width of 5 takes 3 bytes.
    row.resize((width + 1) / 2);
    png_structp writer = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning, &arena,
                                                   arenaAllocate, arenaFree);
    if (writer == nullptr)
        return false;
    png_infop info = png_create_info_struct(writer);
    // A libpng error further down returns here with a nonzero value, and the writer is destroyed.
    // Keep objects with destructors out of the code below, since the jump would skip them.
    if (info == nullptr || setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, info != nullptr ? &info : nullptr);
        return false;
    }
    png_set_write_fn(writer, &png, appendPngBytes, flushPng);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width),
                 static_cast<png_uint_32>((box.bottom - box.top + 1) * scale), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(writer, info, pngPalette.data(), static_cast<int>(pngPalette.size()));
    // Line drawings on black: no filter, and runs of the same byte, are
    // what compresses them best and fastest; runs need no large window,
    // and a small hash is quick to set up for every image.
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(writer, 1);
    png_set_compression_strategy(writer, Z_RLE);
    png_set_compression_mem_level(writer, 2);
    png_write_info(writer, info);
    for (int y = box.top; y <= box.bottom; ++y) {
        const std::uint8_t* source = pixels.data() + static_cast<std::size_t>(y) * screenWidth + box.left;
        // Packing widens the row; writing the same packed row `scale` times then stretches it
        // downwards, so each row is packed once.
        packRow(source, box.right - box.left + 1, scale, row.data());
        for (int k = 0; k < scale; ++k)
            png_write_row(writer, row.data());
    }
    png_write_end(writer, info);
    png_destroy_write_struct(&writer, &info);
    return true;
}

// Image and placement numbers stay the same, so each full image replaces the one before. q=2 keeps
// the terminal from answering into the key input, and C=1 leaves the cursor in place.
void appendKittyImage(std::string_view png, std::string& out) { appendKittyCommand(png, "a=T,f=100,i=1,p=1,q=2,C=1", out); }

// Edits the first frame of image 1 in place, X=1 replacing pixels instead of blending. x and y
// count pixels of the image as sent, thus after scaling.
void appendKittyChange(std::string_view png, int x, int y, std::string& out)
{
    std::array<char, 64> keys{};
    std::snprintf(keys.data(), keys.size(), "a=f,i=1,r=1,f=100,X=1,q=2,x=%d,y=%d", x, y);
    appendKittyCommand(png, keys.data(), out);
}

void appendKittyCommand(std::string_view png, std::string_view keys, std::string& out)
{
    // 3072 bytes make exactly 4096 digits, and as a multiple of 3 leave padding to the last chunk.
    // 7000 bytes go out as 3072, 3072 and 856, marked m=1, m=1 and m=0. Empty data writes no
    // command.
    for (std::size_t at = 0; at < png.size(); at += chunkBytes) {
        const bool last = at + chunkBytes >= png.size();
        // The first chunk carries the command's keys.
        out += "\x1b_G";
        if (at == 0) {
            out += keys;
            out += ',';
        }
        out += "m=";
        out += last ? '0' : '1';
        out += ';';
        appendBase64(png.substr(at, chunkBytes), out);
        out += "\x1b\\";
    }
}

void KittyPainter::encode(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> shown,
                          const PixelBox& changed, int scale, std::string& out)
{
    png_.clear();
    // Only whether `shown` is empty matters here: with no image to draw over, the whole surface is
    // sent.
    if (shown.empty()) {
        if (encodePng(pixels, scale, arena_, row_, png_))
            appendKittyImage(png_, out);
        return;
    }
    // Only the box that changed, drawn over the image shown.
    const PixelBox box = clippedToScreen(changed);
    // An empty box or a failed encoding leaves `out` as it was. The corner is scaled like the
    // image: column 10 at scale 2 goes to x=20.
    if (!box.empty() && encodePng(pixels, scale, arena_, row_, png_, box))
        appendKittyChange(png_, box.left * scale, box.top * scale, out);
}

}  // namespace flyby::terminal
