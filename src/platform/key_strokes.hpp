// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The keyboard buffer a display keeps between key tests: a fixed ring of
// key strokes, oldest first. A full buffer drops what comes after, as the
// old machine's full keyboard buffer did. Allocates nothing.

#include <array>
#include <cstddef>

#include "platform/display.hpp"

namespace flyby {

class KeyStrokes {
public:
    static constexpr std::size_t capacity = 64;

    bool empty() const { return count_ == 0; }
    bool full() const { return count_ == capacity; }

    // False (and the stroke dropped) when full.
    bool push(const KeyStroke& stroke)
    {
        if (full())
            return false;
        strokes_[(first_ + count_) % capacity] = stroke;
        ++count_;
        return true;
    }

    // The oldest stroke; false when there is none.
    bool pop(KeyStroke& stroke)
    {
        if (empty())
            return false;
        stroke = strokes_[first_];
        first_ = (first_ + 1) % capacity;
        --count_;
        return true;
    }

private:
    std::array<KeyStroke, capacity> strokes_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace flyby
