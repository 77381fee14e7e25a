// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Any bytes after the picture probe's queries: the reader keeps every byte
// that is no answer as a key, in order, invents none, reads the same keys
// and answers whether the bytes come at once or a byte at a time, and
// gives sizes that are never negative. The first eight bytes are the terminal's own size
// report (columns, rows, width and height in pixels, as the kernel's
// 16-bit fields): the picture laid out from it and the answers stays
// within the bounds of a real screen, and a pixel picture fits the screen
// its cells make.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "displays/terminal/pixel_picture.hpp"
#include "displays/terminal/answer_reader.hpp"
#include "displays/terminal/terminal_answers.hpp"

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "terminal_answers_fuzz: %s\n", what);
        std::abort();
    }
}

// Whether `keys` is `bytes` with some bytes left out, the rest in order.
bool keptInOrder(std::string_view keys, std::string_view bytes)
{
    std::size_t at = 0;
    for (const char c : keys) {
        at = bytes.find(c, at);
        if (at == std::string_view::npos)
            return false;
        ++at;
    }
    return true;
}

void requireLaidOutWithinBounds(const flyby::terminal::TerminalAnswers& answers, const std::uint8_t* report)
{
    namespace t = flyby::terminal;
    std::uint16_t fields[4];
    std::memcpy(fields, report, sizeof fields);
    t::TerminalSize cells;
    if (fields[0] > 0 && fields[1] > 0) {
        cells.columns = fields[0];
        cells.rows = fields[1];
    }
    const t::TerminalSize size = t::sizeWithCells(cells, answers, fields[2], fields[3]);
    require(size.columns > 0 && size.columns <= t::mostCellsASide && size.rows > 0 &&
                size.rows <= t::mostCellsASide,
            "cells beyond the bounds");
    require(size.cellWidth >= 0 && size.cellHeight >= 0, "a negative cell size");
    const t::PixelLayout layout = t::pixelLayoutFor(size);
    require(layout.scale >= 0 && layout.scale <= t::mostPixelsASide / flyby::screenWidth, "a scale beyond the bounds");
    if (layout.scale > 0 && size.cellWidth > 0) {
        require(layout.column >= 0 && layout.row >= 0, "a picture off the screen");
        require(layout.column * size.cellWidth + flyby::screenWidth * layout.scale <= size.columns * size.cellWidth &&
                    layout.row * size.cellHeight + flyby::screenHeight * layout.scale <= size.rows * size.cellHeight,
                "a picture larger than the screen");
    }
    for (const auto setting : {flyby::TerminalGraphics::automatic, flyby::TerminalGraphics::sixel})
        if (t::choosePicture(setting, answers, false, size) != t::PictureMode::braille)
            require(layout.scale > 0, "a pixel picture without room");
}

// The bytes fed one at a time, the keys taken out after each.
void requireSameByteByByte(std::string_view bytes, const flyby::terminal::ProbeReading& atOnce)
{
    flyby::terminal::AnswerReader reader(true);
    std::string keys;
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        reader.take({&byte, 1}, {});
        const auto got = reader.keys();
        keys.append(reinterpret_cast<const char*>(got.data()), got.size());
        reader.passed(got.size());
    }
    require(keys == atOnce.keys, "other keys a byte at a time");
    const auto& a = reader.answers();
    const auto& b = atOnce.answers;
    require(a.deviceAttributes == b.deviceAttributes && a.sixel == b.sixel && a.kitty == b.kitty &&
                a.cellWidth == b.cellWidth && a.cellHeight == b.cellHeight && a.windowWidth == b.windowWidth &&
                a.windowHeight == b.windowHeight,
            "other answers a byte at a time");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t reportBytes = 8;
    if (size < reportBytes)
        return 0;
    const std::uint8_t* report = data;
    data += reportBytes;
    size -= reportBytes;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const bool last : {false, true}) {
        const flyby::terminal::ProbeReading reading = flyby::terminal::readAnswers(bytes, last);
        require(reading.keys.size() <= bytes.size(), "more key bytes than bytes");
        require(keptInOrder(reading.keys, bytes), "a key byte that was not sent, or out of order");
        const auto& a = reading.answers;
        require(a.cellWidth >= 0 && a.cellHeight >= 0 && a.windowWidth >= 0 && a.windowHeight >= 0,
                "a negative size");
        if (!last)
            requireSameByteByByte(bytes, reading);
        if (last) {
            require(!reading.waiting, "still waiting after the last read");
            requireLaidOutWithinBounds(a, report);
        }
    }
    return 0;
}
