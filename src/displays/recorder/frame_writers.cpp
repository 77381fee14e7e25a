// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The format choice and the one place that maps a format to its writer.

#include "displays/recorder/frame_writers.hpp"

#include "displays/recorder/gif_writer.hpp"
#include "displays/recorder/png_writer.hpp"
#include "displays/recorder/y4m_writer.hpp"

namespace flyby::recorder {

namespace {

// Takes its own copy, so the caller's string stays as it was. Only ASCII letters change, whatever
// the locale; other bytes, such as those of UTF-8 names, pass through.
std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::string extensionOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory. In "out/.gif" the slash is at 3 and the
    // dot at 4, so the name is hidden and has no extension; in "out/a.gif" the dot at 5 gives
    // ".gif".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size() ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        return {};
    return path.substr(dot);
}

std::optional<Format> formatForTarget(const std::string& path, bool direct)
{
    if (path == "-")
        return Format::y4m;
    const std::string extension = lowerCase(extensionOf(path));
    if (extension == ".gif")
        return Format::gif;
    if (extension == ".png")
        return Format::png;
    if (extension == ".y4m")
        return Format::y4m;
    // Tested after the known extensions, so a pipe named "x.gif" still gets GIF.
    if (direct)
        return Format::y4m;
    return std::nullopt;
}

std::unique_ptr<FrameWriter> openFrameWriter(Format format, const WriterSettings& settings)
{
    switch (format) {
    case Format::gif: return openGifWriter(settings);
    case Format::png: return openPngWriter(settings);
    case Format::y4m: return openY4mWriter(settings);
    }
    // Reached only when `format` holds none of the enumerators.
    return nullptr;
}

}  // namespace flyby::recorder
