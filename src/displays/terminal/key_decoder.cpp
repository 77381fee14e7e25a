// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Key decoding: a stroke is read from the front of the bytes held, and
// what cannot be complete yet waits for more bytes or for the input to go
// quiet.

#include "displays/terminal/key_decoder.hpp"

#include <algorithm>
#include <span>
#include <string_view>

#include "figure/utf8.hpp"
#include "platform/pc98_keys.hpp"

namespace flyby::terminal {

namespace {

constexpr std::uint8_t escape = 0x1B;

// A sequence longer than this is no key of any terminal.
constexpr std::size_t longestParameters = 24;

bool inRange(std::uint8_t b, std::uint8_t low, std::uint8_t high) { return b >= low && b <= high; }

// The cursor and editing keys that xterm-style terminals end a sequence
// with a letter for, in CSI and SS3 form alike.
bool letterKey(std::uint8_t final, int modifiers, KeyStroke& key)
{
    const bool shift = (modifiers & 1) != 0;
    const bool grph = (modifiers & 2) != 0;
    const bool ctrl = (modifiers & 4) != 0;
    switch (final) {
    case 'A': key = pc98::editingKey(pc98::cursorUp, grph, ctrl); return true;
    case 'B': key = pc98::editingKey(pc98::cursorDown, grph, ctrl); return true;
    case 'C': key = pc98::editingKey(pc98::cursorRight, grph, ctrl); return true;
    case 'D': key = pc98::editingKey(pc98::cursorLeft, grph, ctrl); return true;
    case 'H': key = pc98::editingKey(pc98::homeClear, grph, ctrl); return true;
    case 'F': key = pc98::editingKey(pc98::help, grph, ctrl); return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': key = pc98::functionKey(final - 'P' + 1, shift, grph, ctrl); return true;
    case 'Z': key = KeyStroke::byte(pc98::tabKey, grph, ctrl); return true;  // Shift+Tab
    default: return false;
    }
}

// The VT220-style keys, "CSI n ~".
bool tildeKey(int number, int modifiers, KeyStroke& key)
{
    const bool shift = (modifiers & 1) != 0;
    const bool grph = (modifiers & 2) != 0;
    const bool ctrl = (modifiers & 4) != 0;
    auto editing = [&](std::uint8_t code) {
        key = pc98::editingKey(code, grph, ctrl);
        return true;
    };
    switch (number) {
    case 1:
    case 7: return editing(pc98::homeClear);
    case 2: return editing(pc98::insertKey);
    case 3: return editing(pc98::deleteKey);
    case 4:
    case 8: return editing(pc98::help);
    case 5: return editing(pc98::rollUp);
    case 6: return editing(pc98::rollDown);
    default: break;
    }
    int function = 0;
    if (number >= 11 && number <= 15)
        function = number - 10;
    else if (number >= 17 && number <= 21)
        function = number - 11;
    else if (number == 23 || number == 24)
        function = number - 12;
    if (function == 0)
        return false;
    key = pc98::functionKey(function, shift, grph, ctrl);
    return true;
}

// Keypad keys in application mode, "SS3 letter".
bool keypadKey(std::uint8_t final, KeyStroke& key)
{
    if (final == 'M') {
        key = KeyStroke::byte(pc98::returnKey);
        return true;
    }
    static constexpr char keypad[] = "*+,-./0123456789";  // 'j' .. 'y'
    if (inRange(final, 'j', 'y')) {
        key = KeyStroke::byte(static_cast<std::uint8_t>(keypad[final - 'j']));
        return true;
    }
    if (final == 'X') {
        key = KeyStroke::byte('=');
        return true;
    }
    return false;
}

// The first two numbers of a parameter string "a;b" (missing ones 0, each
// at most 9999); sub-parameters after ':' are skipped.
std::array<int, 2> numberFields(std::span<const std::uint8_t> parameters)
{
    std::array<int, 2> field{0, 0};
    std::size_t index = 0;
    bool subParameter = false;
    for (const std::uint8_t b : parameters) {
        if (b == ';') {
            ++index;
            subParameter = false;
        } else if (b == ':') {
            subParameter = true;
        } else if (inRange(b, '0', '9') && !subParameter && index < field.size()) {
            field[index] = std::min(field[index] * 10 + (b - '0'), 9999);
        }
    }
    return field;
}

// The modifier field n of "1;n" is 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl.
int modifierBits(int field) { return field >= 2 ? field - 1 : 0; }

}  // namespace

void KeyDecoder::push(std::uint8_t byte)
{
    if (size_ < capacity)
        bytes_[size_++] = byte;
}

void KeyDecoder::consume(std::size_t count)
{
    count = std::min(count, size_);
    std::copy(bytes_.begin() + static_cast<std::ptrdiff_t>(count), bytes_.begin() + static_cast<std::ptrdiff_t>(size_),
              bytes_.begin());
    size_ -= count;
}

bool KeyDecoder::take(KeyStroke& stroke, bool inputIdle)
{
    while (size_ > 0) {
        // A full buffer can take no more bytes: what it holds is all there is.
        const Result r = decodeAt(0, inputIdle || size_ == capacity);
        if (r.kind == Result::needMore)
            return false;
        consume(r.used);
        if (r.kind == Result::stroke) {
            stroke = r.key;
            return true;
        }
    }
    return false;
}

KeyDecoder::Result KeyDecoder::decodeAt(std::size_t at, bool inputIdle) const
{
    return bytes_[at] == escape ? decodeEscape(at, inputIdle) : decodeCharacter(at, inputIdle);
}

KeyDecoder::Result KeyDecoder::decodeEscape(std::size_t at, bool inputIdle) const
{
    if (at + 1 >= size_) {
        if (!inputIdle)
            return {};
        return {Result::stroke, 1, KeyStroke::byte(pc98::escapeKey)};
    }
    const std::uint8_t next = bytes_[at + 1];
    if (next == '_' || next == 'P' || next == ']') {
        // A string (an answer that came late: kitty's APC, a DCS, an OSC)
        // up to its terminator is no key; unterminated once the input is
        // quiet, it was Alt with that key after all.
        for (std::size_t i = at + 2; i < size_; ++i) {
            if (bytes_[i] == 0x07 || (bytes_[i] == '\\' && bytes_[i - 1] == escape))
                return {Result::dropped, i + 1 - at, {}};
        }
        if (!inputIdle)
            return {};
    }
    if (next == '[')
        return decodeControlSequence(at, inputIdle);
    if (next == 'O')
        return decodeSingleShift(at, inputIdle);
    // Alt sends ESC before the key, also before a whole sequence.
    Result r = decodeAt(at + 1, inputIdle);
    if (r.kind == Result::needMore)
        return r;
    r.used += 1;
    r.key.grph = true;
    return r;
}

std::optional<KeyDecoder::Result> KeyDecoder::unfinishedAt(std::size_t start, std::size_t i, bool inputIdle,
                                                          const Result& notASequence) const
{
    if (i - start > longestParameters)
        return notASequence;
    if (i >= size_)
        return inputIdle ? notASequence : Result{};
    if (!inRange(bytes_[i], 0x40, 0x7E))
        return notASequence;
    return std::nullopt;
}

KeyDecoder::Result KeyDecoder::decodeControlSequence(std::size_t at, bool inputIdle) const
{
    const Result notASequence{Result::stroke, 2, KeyStroke::byte('[', true)};
    const std::size_t start = at + 2;
    std::size_t i = start;
    while (i < size_ && inRange(bytes_[i], 0x30, 0x3F))
        ++i;
    const std::size_t parametersEnd = i;
    while (i < size_ && inRange(bytes_[i], 0x20, 0x2F))
        ++i;
    if (const auto unfinished = unfinishedAt(start, i, inputIdle, notASequence))
        return *unfinished;
    const std::uint8_t final = bytes_[i];
    Result r{Result::dropped, i + 1 - at, {}};

    // The Linux console's F1..F5: "ESC [ [ A" .. "ESC [ [ E".
    if (final == '[' && i == start) {
        if (i + 1 >= size_)
            return inputIdle ? r : Result{};
        const std::uint8_t letter = bytes_[i + 1];
        if (inRange(letter, 'A', 'E')) {
            r.used += 1;
            r.kind = Result::stroke;
            r.key = pc98::functionKey(letter - 'A' + 1, false);
        }
        return r;
    }
    if (parametersEnd != i)
        return r;  // intermediate bytes: no key sequence has them
    if (parametersEnd > start && inRange(bytes_[start], '<', '?'))
        return r;  // private parameters: reports, not keys

    const std::array<int, 2> field =
        numberFields(std::span(bytes_).subspan(start, parametersEnd - start));
    const int modifiers = modifierBits(field[1]);
    const bool known = final == '~' ? tildeKey(field[0], modifiers, r.key) : letterKey(final, modifiers, r.key);
    if (known)
        r.kind = Result::stroke;
    return r;
}

KeyDecoder::Result KeyDecoder::decodeSingleShift(std::size_t at, bool inputIdle) const
{
    const Result notASequence{Result::stroke, 2, KeyStroke::byte('O', true)};
    const std::size_t start = at + 2;
    std::size_t i = start;
    int field = 0;
    while (i < size_ && inRange(bytes_[i], '0', '9')) {
        field = std::min(field * 10 + (bytes_[i] - '0'), 9999);
        ++i;
    }
    if (const auto unfinished = unfinishedAt(start, i, inputIdle, notASequence))
        return *unfinished;
    const std::uint8_t final = bytes_[i];
    Result r{Result::dropped, i + 1 - at, {}};
    if (letterKey(final, modifierBits(field), r.key) || keypadKey(final, r.key))
        r.kind = Result::stroke;
    return r;
}

KeyDecoder::Result KeyDecoder::decodeCharacter(std::size_t at, bool inputIdle) const
{
    if (bytes_[at] == 0x7F)
        return {Result::stroke, 1, KeyStroke::byte(pc98::backspaceKey)};  // the Backspace key
    const std::string_view held(reinterpret_cast<const char*>(bytes_.data()), size_);
    const utf8::Decoded character = utf8::decode(held, at);
    if (character.truncated && !inputIdle)
        return {};  // the rest of the character is on its way
    // A broken character is still one stroke, as far as it goes; the stroke
    // carries the bytes as they came.
    Result r{Result::stroke, character.length, {}};
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), character.length, r.key.bytes.begin());
    r.key.length = static_cast<std::uint8_t>(character.length);
    return r;
}

}  // namespace flyby::terminal
