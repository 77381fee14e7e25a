// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The answers read out of the keyboard's bytes one byte at a time: a small
// machine over the sequence held (an ESC; a control sequence; an
// application program command up to its ST).

#include "displays/terminal/answer_reader.hpp"

#include <algorithm>

namespace flyby::terminal {

namespace {

constexpr std::uint8_t escape = 0x1B;

bool parameterOrIntermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x3F; }
bool finalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

AnswerReader::AnswerReader(bool expecting, Clock::time_point sent)
    : awaitedUntil_(sent + answersAwaited), expecting_(expecting)
{
}

void AnswerReader::take(std::span<const std::uint8_t> bytes, Clock::time_point now)
{
    for (const std::uint8_t byte : bytes.first(std::min(bytes.size(), room())))
        takeByte(byte);
    if (!bytes.empty())
        lastByteAt_ = now;
    tick(now);
}

void AnswerReader::tick(Clock::time_point now)
{
    if (mayBeAKey() && now - lastByteAt_ >= escapeWait)
        releaseHeld();
    if (expecting_ && now >= awaitedUntil_ && heldCount_ == 0) {
        expecting_ = false;
        news_ = true;
    }
}

void AnswerReader::passed(std::size_t count)
{
    count = std::min(count, keyCount_);
    std::copy(keys_.begin() + static_cast<std::ptrdiff_t>(count),
              keys_.begin() + static_cast<std::ptrdiff_t>(keyCount_), keys_.begin());
    keyCount_ -= count;
}

void AnswerReader::finish()
{
    if (mayBeAKey() || (heldCount_ > 1 && held_[1] == '['))
        releaseHeld();
    heldCount_ = 0;
    escapeInString_ = false;
}

bool AnswerReader::takeNews()
{
    const bool news = news_;
    news_ = false;
    return news;
}

bool AnswerReader::mayBeAKey() const
{
    return heldCount_ == 1 || (heldCount_ == 2 && held_[1] == '[');
}

void AnswerReader::takeByte(std::uint8_t byte)
{
    if (heldCount_ == 0) {
        // Once the answers are in, the bytes are keys: the key decoder
        // knows their sequences.
        if (expecting_ && byte == escape)
            hold(byte);
        else
            emit(byte);
        return;
    }
    if (heldCount_ == 1) {
        if (byte == '[' || byte == '_') {
            hold(byte);
        } else {
            releaseHeld();  // an Escape, or GRPH with the key
            takeByte(byte);
        }
        return;
    }
    if (held_[1] == '_') {
        // A string runs to its ST, ESC '\'.
        if (escapeInString_ && byte == '\\') {
            hold(byte);
            answered({reinterpret_cast<const char*>(held_.data()), std::min(heldCount_, held_.size())});
            return;
        }
        escapeInString_ = byte == escape;
        hold(byte);
        return;
    }
    if (parameterOrIntermediate(byte)) {
        hold(byte);
    } else if (finalByte(byte)) {
        hold(byte);
        const std::string_view sequence(reinterpret_cast<const char*>(held_.data()),
                                        std::min(heldCount_, held_.size()));
        if (heldCount_ > held_.size())
            heldCount_ = 0;  // too long to be a key or an answer
        else if (!takeAnswer(sequence, answers_))
            releaseHeld();  // a key's sequence, for the key decoder
        else
            answered(sequence);
    } else {
        // No sequence goes on with a control byte: what was held is keys.
        releaseHeld();
        takeByte(byte);
    }
}

void AnswerReader::hold(std::uint8_t byte)
{
    if (heldCount_ < held_.size())
        held_[heldCount_] = byte;
    ++heldCount_;
}

void AnswerReader::releaseHeld()
{
    for (std::size_t i = 0; i < std::min(heldCount_, held_.size()); ++i)
        emit(held_[i]);
    heldCount_ = 0;
    escapeInString_ = false;
}

void AnswerReader::emit(std::uint8_t byte)
{
    // room() keeps take() from giving more than fits.
    if (keyCount_ < keys_.size())
        keys_[keyCount_++] = byte;
}

void AnswerReader::answered(std::string_view sequence)
{
    if (sequence.starts_with("\x1b_"))
        takeAnswer(sequence.substr(0, sequence.size() - 2), answers_);  // without its ST
    heldCount_ = 0;
    escapeInString_ = false;
    if (answers_.deviceAttributes && expecting_) {
        expecting_ = false;
        news_ = true;
    } else if (!expecting_) {
        news_ = true;  // came after the wait for it ended
    }
}

ProbeReading readAnswers(std::string_view bytes, bool last)
{
    AnswerReader reader(true);
    const AnswerReader::Clock::time_point now{};
    ProbeReading reading;
    auto takeKeys = [&] {
        const auto keys = reader.keys();
        reading.keys.append(reinterpret_cast<const char*>(keys.data()), keys.size());
        reader.passed(keys.size());
    };
    while (!bytes.empty()) {
        const std::size_t count = std::min(bytes.size(), reader.room());
        reader.take({reinterpret_cast<const std::uint8_t*>(bytes.data()), count}, now);
        bytes.remove_prefix(count);
        takeKeys();
    }
    reading.waiting = !last && reader.holding();
    if (last)
        reader.finish();
    takeKeys();
    reading.answers = reader.answers();
    return reading;
}

}  // namespace flyby::terminal
