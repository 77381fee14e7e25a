// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Turns the bytes a terminal sends for its keys into PC-9801 key strokes:
// one stroke for each character, control character or escape sequence,
// each sequence consumed whole. Knows the xterm, VT220 and Linux console
// key sequences (others are dropped, as are reports and the strings of
// APC, DCS and OSC answers); holds at most 32
// bytes. No I/O: the display feeds it bytes. Uses the PC-9801 key codes
// and the UTF-8 decoder.

#include <array>
#include <optional>
#include <cstddef>
#include <cstdint>

#include "platform/display.hpp"

namespace flyby::terminal {

class KeyDecoder {
public:
    static constexpr std::size_t capacity = 32;

    // Room for more bytes: a full decoder must be drained first.
    bool full() const { return size_ == capacity; }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    void push(std::uint8_t byte);

    // The next stroke from the bytes held. `inputIdle` says that the input
    // has been quiet for the escape timeout, so a sequence that has not been
    // completed never will be: a lone ESC is the Escape key, an ESC followed
    // by '[' or 'O' is GRPH with that key. Without it, an unfinished stroke
    // waits for more bytes. Sequences that name no key are dropped.
    bool take(KeyStroke& stroke, bool inputIdle);

    // Forgets the bytes held.
    void clear() { size_ = 0; }

private:
    struct Result {
        enum Kind { needMore, stroke, dropped } kind = needMore;
        std::size_t used = 0;
        KeyStroke key{};
    };
    Result decodeAt(std::size_t at, bool inputIdle) const;
    Result decodeEscape(std::size_t at, bool inputIdle) const;
    Result decodeControlSequence(std::size_t at, bool inputIdle) const;
    Result decodeSingleShift(std::size_t at, bool inputIdle) const;
    // Where the sequence at `at` with its parameters from `start` to `i`
    // stops: nothing when a final byte ends it at `i`, else what is made of
    // a sequence that is none, or not whole yet.
    std::optional<Result> unfinishedAt(std::size_t start, std::size_t i, bool inputIdle,
                                       const Result& notASequence) const;
    Result decodeCharacter(std::size_t at, bool inputIdle) const;
    void consume(std::size_t count);

    std::array<std::uint8_t, capacity> bytes_{};
    std::size_t size_ = 0;
};

}  // namespace flyby::terminal
