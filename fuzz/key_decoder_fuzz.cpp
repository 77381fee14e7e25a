// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Any bytes from a terminal: the decoder turns them into strokes of the
// known forms, invents no stroke from nothing, never holds more than it
// has room for, and, once the input is idle, keeps nothing back.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "figure/utf8.hpp"
#include "displays/terminal/key_decoder.hpp"

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "key_decoder_fuzz: %s\n", what);
        std::abort();
    }
}

// A stroke is one byte, a two-byte code of a function, cursor or editing
// key, or one character of up to four bytes whose tail is continuation bytes.
void checkForm(const flyby::KeyStroke& stroke)
{
    require(stroke.length >= 1 && stroke.length <= 4, "a stroke of no bytes or more than four");
    const std::uint8_t first = stroke.bytes[0];
    if (stroke.length == 1)
        return;
    if (stroke.length == 2 && (first == 0x80 || first == 0xFF))
        return;
    require(first >= 0xC2 && first <= 0xF4, "a multi-byte stroke that starts with no lead byte");
    for (std::size_t i = 1; i < stroke.length; ++i)
        require(flyby::utf8::isContinuation(stroke.bytes[i]), "a character stroke with a foreign byte inside");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    flyby::terminal::KeyDecoder decoder;
    flyby::KeyStroke stroke;
    std::size_t strokes = 0;
    auto drain = [&](bool idle) {
        while (decoder.take(stroke, idle)) {
            checkForm(stroke);
            ++strokes;
        }
    };
    for (std::size_t i = 0; i < size; ++i) {
        if (decoder.full()) {
            drain(false);
            if (decoder.full())
                drain(true);  // what the terminal does once the rest never comes
            require(!decoder.full(), "a full decoder that gives nothing back");
        }
        decoder.push(data[i]);
        drain(false);
    }
    drain(true);
    require(decoder.empty(), "bytes kept back after the input went idle");
    require(strokes <= size, "more strokes than bytes");
    return 0;
}
