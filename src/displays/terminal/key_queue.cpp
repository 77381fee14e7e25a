// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The read-ahead queue: a ring of decoded strokes in front of the decoder.

#include "displays/terminal/key_queue.hpp"

#include <algorithm>

#include "platform/pc98_keys.hpp"

namespace flyby::terminal {

std::size_t KeyQueue::room() const
{
    // Strokes that do not fit the queue stay as bytes in the decoder, so its
    // room is what bounds the bytes taken.
    return count_ == capacity ? 0 : KeyDecoder::capacity - decoder_.size();
}

bool KeyQueue::queueDecoded()
{
    bool ctrlC = false;
    KeyStroke stroke;
    while (count_ < capacity && decoder_.take(stroke, false)) {
        strokes_[(first_ + count_) % capacity] = stroke;
        ++count_;
        ctrlC = ctrlC || pc98::isCtrlC(stroke);
    }
    return ctrlC;
}

bool KeyQueue::push(std::span<const std::uint8_t> bytes)
{
    // Counted before the queue is drained: draining only makes room in the
    // decoder, so these bytes always fit it.
    const std::size_t taken = std::min(bytes.size(), room());
    bool ctrlC = queueDecoded();
    for (const std::uint8_t byte : bytes.first(taken)) {
        decoder_.push(byte);
        ctrlC = queueDecoded() || ctrlC;
    }
    return ctrlC;
}

bool KeyQueue::take(KeyStroke& stroke, bool inputIdle)
{
    if (count_ > 0) {
        stroke = strokes_[first_];
        first_ = (first_ + 1) % capacity;
        --count_;
        return true;
    }
    return decoder_.take(stroke, inputIdle);
}

}  // namespace flyby::terminal
