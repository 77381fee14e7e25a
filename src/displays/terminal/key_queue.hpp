// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The keyboard's bytes read ahead while the program waits: decoded into
// strokes and held, in order, for the key tests that follow, with word of
// any Ctrl+C among them (which must end the wait at once). Holds at most
// `capacity` strokes and the decoder's bytes; a full queue takes no more,
// so nothing typed is lost: the rest stays with the terminal. No I/O.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/display.hpp"
#include "displays/terminal/key_decoder.hpp"

namespace flyby::terminal {

class KeyQueue {
public:
    static constexpr std::size_t capacity = 64;

    // How many bytes push() takes now: none while the strokes fill the queue.
    std::size_t room() const;

    // Takes the bytes, at most room() of them (the rest are not taken); the
    // strokes they complete join the queue, as many as it has room for.
    // True when one of them is Ctrl+C.
    bool push(std::span<const std::uint8_t> bytes);

    // The oldest stroke: a queued one, else one the decoder completes (with
    // `inputIdle`, an unfinished sequence is taken as far as it goes).
    bool take(KeyStroke& stroke, bool inputIdle);

    // Nothing held: no stroke, no byte of one.
    bool empty() const { return count_ == 0 && decoder_.empty(); }
    // A stroke has begun and waits for the rest of its bytes.
    bool partial() const { return count_ == 0 && !decoder_.empty(); }

private:
    bool queueDecoded();

    KeyDecoder decoder_;
    std::array<KeyStroke, capacity> strokes_{};
    std::size_t first_ = 0, count_ = 0;
};

}  // namespace flyby::terminal
