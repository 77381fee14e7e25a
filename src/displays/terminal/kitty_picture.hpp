// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The frame as a kitty graphics image: a 4-bit indexed PNG (the palette's
// colours exactly), sent in base64 chunks as image 1; after the first, each
// frame sends only the box that changed, drawn over the image in place.
// The terminal answers nothing. No I/O; needs libpng
// and the screen's palette.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "displays/terminal/pixel_picture.hpp"

namespace flyby::terminal {

// What libpng is given to allocate from while it makes one image: taken
// once, used again for every image, so making one allocates nothing.
class PngArena {
public:
    PngArena();
    void* allocate(std::size_t bytes);
    void reset() { used_ = 0; }

private:
    std::unique_ptr<unsigned char[]> memory_;
    std::size_t used_ = 0;
};

// The pixels of the box at a whole scale as a 4-bit indexed PNG, into `png`.
bool encodePng(std::span<const std::uint8_t> pixels, int scale, PngArena& arena, std::vector<std::uint8_t>& row,
               std::string& png, const PixelBox& box = wholeScreen);

// Appends the kitty commands that put the PNG at the cursor as image 1.
void appendKittyImage(std::string_view png, std::string& out);

// Appends the commands that draw the PNG over image 1 at pixel x, y of it.
void appendKittyChange(std::string_view png, int x, int y, std::string& out);

// The PNG in base64 chunks, the first with the command's keys.
void appendKittyCommand(std::string_view png, std::string_view keys, std::string& out);

// The command that deletes the image, for leaving the picture mode.
inline constexpr std::string_view kittyDeleteImage = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

class KittyPainter final : public PixelPainter {
protected:
    void encode(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> shown, const PixelBox& changed,
                int scale, std::string& out) override;

private:
    PngArena arena_;
    std::vector<std::uint8_t> row_;
    std::string png_;
};

}  // namespace flyby::terminal
