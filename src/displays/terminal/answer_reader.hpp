// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The terminal's answers to the picture probe read out of the keyboard's
// bytes as they come, whenever they come and however slowly: the bytes of
// an answer that has begun are held until it ends and never become keys;
// everything else is passed on as keys, in order. Until the device
// attributes are answered (the last answer), an ESC, or an ESC and '[',
// may begin an answer and is held for a while before it counts as a key.
// Holds at most a few hundred bytes; allocates nothing after it is made.
// No I/O: the display feeds it bytes and the time they came.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "displays/terminal/terminal_answers.hpp"

namespace flyby::terminal {

class AnswerReader {
public:
    using Clock = std::chrono::steady_clock;
    // How long the answers are waited for after the queries went out; an
    // answer begun by then is still read to its end.
    static constexpr std::chrono::seconds answersAwaited{10};
    // How long an ESC, or an ESC and '[', waits for the byte that says
    // whether it begins an answer (a slow line leaves tens of
    // milliseconds between bytes), before it counts as a key.
    static constexpr std::chrono::milliseconds escapeWait{500};
    // No answer is longer; one that is, is read to its end and dropped.
    static constexpr std::size_t longestAnswer = 256;

    // `expecting` false: the probe was not sent, and every byte is a key.
    explicit AnswerReader(bool expecting = false, Clock::time_point sent = {});

    // The bytes that came at `now`, at most room() of them.
    void take(std::span<const std::uint8_t> bytes, Clock::time_point now);
    // How many bytes take() may be given now: their keys always fit.
    std::size_t room() const { return keyCapacity - keyCount_ - std::min(heldCount_, held_.size()); }
    // The time has come at `now`: a held ESC that began no answer becomes
    // a key, and the wait for answers may end.
    void tick(Clock::time_point now);

    // The key bytes not yet passed on, oldest first, and their passing.
    std::span<const std::uint8_t> keys() const { return {keys_.data(), keyCount_}; }
    void passed(std::size_t count);

    // No more bytes will come: an answer cut short is dropped, and what may
    // have begun a key sequence becomes keys.
    void finish();

    const TerminalAnswers& answers() const { return answers_; }
    // The answers are not all in yet (and still waited for).
    bool expecting() const { return expecting_; }
    // An answer has begun and not ended: its bytes are held.
    bool underWay() const { return heldCount_ > 0 && !mayBeAKey(); }
    // Bytes are held: an answer under way, or an ESC that may begin one.
    bool holding() const { return heldCount_ > 0; }
    // True once each time the answers are all in, or more have come after
    // that, or the wait for them has ended: the picture is chosen again.
    bool takeNews();

private:
    static constexpr std::size_t keyCapacity = 2 * longestAnswer;

    void takeByte(std::uint8_t byte);
    void hold(std::uint8_t byte);
    void releaseHeld();
    void emit(std::uint8_t byte);
    void answered(std::string_view sequence);
    // Held: an ESC, or an ESC and '[', that a key may begin as well.
    bool mayBeAKey() const;

    TerminalAnswers answers_{};
    std::array<std::uint8_t, longestAnswer> held_{};
    std::size_t heldCount_ = 0;  // bytes of the held sequence, stored or not
    std::array<std::uint8_t, keyCapacity> keys_{};
    std::size_t keyCount_ = 0;
    Clock::time_point lastByteAt_{};
    Clock::time_point awaitedUntil_{};
    bool expecting_;
    bool news_ = false;
    bool escapeInString_ = false;  // the last byte of a held APC string was ESC
};

// What came back, read at once: the answers, the keys, and whether an
// answer has begun and not ended. With `last` (no more will be read) an
// answer cut short is dropped, and the start of what may be a key
// sequence is kept as keys.
struct ProbeReading {
    TerminalAnswers answers;
    std::string keys;
    bool waiting = false;
};
ProbeReading readAnswers(std::string_view bytes, bool last);

}  // namespace flyby::terminal
