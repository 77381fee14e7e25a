// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// frame_icon: a square icon cut from recorded frames of the animation, run
// at build time on the PNG frames flyby-record writes.
//
//   frame_icon SIZE BLOCK FRAMES_DIR OUT.png
//
// Of the frames in FRAMES_DIR, the one whose figure fills the most of a
// square of SIZE x BLOCK pixels (fitting it with a margin, and not cut by
// the frame's edge) is cut out around its figure and shrunk BLOCK times, the
// way a small preview is: an icon pixel is lit when any pixel of its block
// is, in that pixel's colour. Nothing is drawn by hand. Needs only libpng.

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<png_byte> rgb;  // 3 bytes a pixel, rows top down

    const png_byte* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
    png_byte* at(int x, int y) { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
    bool lit(int x, int y) const
    {
        const png_byte* p = at(x, y);
        return (p[0] | p[1] | p[2]) != 0;
    }
};

// The lit pixels' bounds; right and bottom one past the last.
struct Box {
    int left, top, right, bottom;
    int side() const { return std::max(right - left, bottom - top); }
    long area() const { return static_cast<long>(right - left) * (bottom - top); }
};

Image readPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        throw std::runtime_error(path + ": " + image.message);
    image.format = PNG_FORMAT_RGB;
    Image out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) == 0)
        throw std::runtime_error(path + ": " + image.message);
    return out;
}

void writePng(const std::string& path, const Image& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr) == 0)
        throw std::runtime_error(path + ": " + image.message);
}

std::optional<Box> litBox(const Image& frame)
{
    Box box{frame.width, frame.height, 0, 0};
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (frame.lit(x, y))
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
    if (box.right == 0)
        return std::nullopt;
    return box;
}

struct Choice {
    Image frame;
    Box box;
};

// The frame whose whole figure fits `room` and fills the most of it (a
// figure seen across the diagonal rather than edge on); the first of
// equals, so the choice is the same on every build.
Choice chooseFrame(const std::vector<std::string>& paths, int room)
{
    std::optional<Choice> best;
    for (const std::string& path : paths) {
        Image frame = readPng(path);
        const std::optional<Box> box = litBox(frame);
        if (!box || box->side() > room)
            continue;
        const bool cut = box->left == 0 || box->top == 0 || box->right == frame.width || box->bottom == frame.height;
        if (!cut && (!best || box->area() > best->box.area()))
            best = Choice{std::move(frame), *box};
    }
    if (!best)
        throw std::runtime_error("no frame holds a whole figure that fits " + std::to_string(room) + " pixels");
    return std::move(*best);
}

// The square of `crop` pixels centred on the figure, kept inside the
// frame, shrunk `block` times.
Image cutAndShrink(const Choice& choice, int crop, int block)
{
    const Image& frame = choice.frame;
    if (crop > frame.width || crop > frame.height)
        throw std::runtime_error("the frames are smaller than the " + std::to_string(crop) + "-pixel square");
    const int left = std::clamp((choice.box.left + choice.box.right - crop) / 2, 0, frame.width - crop);
    const int top = std::clamp((choice.box.top + choice.box.bottom - crop) / 2, 0, frame.height - crop);
    Image icon;
    icon.width = icon.height = crop / block;
    icon.rgb.assign(static_cast<std::size_t>(icon.width) * icon.height * 3, 0);
    for (int y = 0; y < crop; ++y)
        for (int x = 0; x < crop; ++x)
            if (frame.lit(left + x, top + y))
                std::copy_n(frame.at(left + x, top + y), 3, icon.at(x / block, y / block));
    return icon;
}

std::vector<std::string> framesIn(const std::string& directory)
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.path().extension() == ".png")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    if (paths.empty())
        throw std::runtime_error(directory + " holds no PNG frames");
    return paths;
}

int positive(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 4096)
        throw std::runtime_error(std::string("not a size: ") + text);
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: frame_icon SIZE BLOCK FRAMES_DIR OUT.png\n");
        return 64;
    }
    try {
        const int size = positive(argv[1]);
        const int block = positive(argv[2]);
        const int crop = size * block;
        const int margin = crop / 12;
        const Choice choice = chooseFrame(framesIn(argv[3]), crop - 2 * margin);
        writePng(argv[4], cutAndShrink(choice, crop, block));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "frame_icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
