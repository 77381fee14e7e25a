// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "figure/number_text.hpp"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "figure/run_time_error.hpp"
#include "figure/utf8.hpp"

namespace flyby {
namespace {

// Walks the UTF-8 text one character at a time and shows each character as
// the number rules see it: a full-width form (U+FF01..U+FF5E) as its ASCII
// character, a-z in upper case, and '\0' for the end of the text (an ASCII
// comma ends it) and for every character that cannot belong to a number.
// Only characters other than '\0' are ever taken, so the width of the
// others never matters.
class TextCursor {
public:
    explicit TextCursor(std::string_view text) : text_(text) {}

    char peek() const { return decode().ch; }
    void take() { pos_ += decode().width; }
    std::size_t position() const { return pos_; }

    // Blanks that may stand anywhere inside a decimal number.
    void skipBlanks()
    {
        for (char c = peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = peek())
            take();
    }

    // Blanks skipped before a number begins: the carriage return is not one.
    void skipLeadingBlanks()
    {
        for (char c = peek(); c == ' ' || c == '\t' || c == '\n'; c = peek())
            take();
    }

private:
    struct Decoded {
        char ch;
        std::size_t width;
    };

    Decoded decode() const
    {
        if (pos_ >= text_.size())
            return {'\0', 0};
        const auto lead = static_cast<unsigned char>(text_[pos_]);
        if (lead < 0x80) {
            if (lead == ',')
                return {'\0', 0};
            return {upper(static_cast<char>(lead)), 1};
        }
        // A full-width form (U+FF01..U+FF5E) reads as its ASCII character;
        // the full-width comma and quotation mark stay foreign.
        const utf8::Decoded d = utf8::decode(text_, pos_);
        const char32_t c = d.character;
        if (d.valid && c >= 0xFF01 && c <= 0xFF5E && c != 0xFF0C && c != 0xFF02)
            return {upper(static_cast<char>(c - 0xFEE0)), d.length};
        return {'\0', 0};
    }

    static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// The value of c as a digit of base 8, 10 or 16, or -1.
int digitValue(char c, int base)
{
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < base ? d : -1;
}

bool isTypeMark(char c) { return c == '#' || c == '!' || c == '%' || c == '&'; }

// "%" and "&" ask for a whole number written without point or exponent that
// fits their integer type; "#" and "!" (and no mark) ask nothing.
void checkTypeMark(char mark, double value, bool pointOrExponent)
{
    bool holds = true;
    if (mark == '%')
        holds = !pointOrExponent && value >= -32768.0 && value <= 32767.0;
    else if (mark == '&')
        holds = !pointOrExponent && value >= -2147483648.0 && value <= 2147483647.0;
    if (!holds)
        raiseRunTimeError(errors::typeMismatch);
}

// Counters of digits and exponents stop here: far above any exponent that
// can matter and any text that fits in memory, and far below overflow when
// two of them are added.
constexpr std::int64_t countLimit = std::int64_t{1} << 60;

void countOne(std::int64_t& n)
{
    if (n < countLimit)
        ++n;
}

// The significant digits of a decimal number. Beyond the first
// maxKeptDigits only whether any of them is non-zero is kept: every
// midpoint between two neighbouring doubles has fewer significant digits
// than that, so one trailing 1 standing for the dropped ones rounds the
// same way as all of them would.
class DecimalDigits {
public:
    void add(int digit)
    {
        if (kept_ == 0 && digit == 0)
            return;  // leading zero
        if (kept_ < maxKeptDigits)
            digits_[kept_++] = static_cast<char>('0' + digit);
        else {
            sticky_ = sticky_ || digit != 0;
            countOne(dropped_);
        }
    }

    // The digits, read as a whole number, times ten to the power of
    // exponent, rounded to the nearest double; error 6 beyond the largest
    // double, 0 below the smallest normal one.
    double value(std::int64_t exponent) const
    {
        if (kept_ == 0)
            return 0.0;
        exponent += dropped_;
        // The value lies in [10^(top - 1), 10^top).
        const std::int64_t top = exponent + kept_;
        if (top - 1 > DBL_MAX_10_EXP)
            raiseRunTimeError(errors::overflow);
        if (top < DBL_MIN_10_EXP - 20)
            return 0.0;

        char text[maxKeptDigits + 16];
        std::size_t n = static_cast<std::size_t>(kept_);
        for (std::size_t i = 0; i < n; ++i)
            text[i] = digits_[i];
        if (sticky_) {
            text[n++] = '1';
            --exponent;
        }
        text[n++] = 'e';
        const auto written = std::to_chars(text + n, text + sizeof text - 1, exponent);
        *written.ptr = '\0';
        // Only digits and 'e', so the locale's decimal point plays no part.
        const double v = std::strtod(text, nullptr);
        if (std::isinf(v))
            raiseRunTimeError(errors::overflow);
        return v < DBL_MIN ? 0.0 : v;
    }

private:
    static constexpr int maxKeptDigits = 800;

    char digits_[maxKeptDigits];
    int kept_ = 0;
    bool sticky_ = false;
    std::int64_t dropped_ = 0;
};

// Optional sign, digits with at most one point, optional exponent (E or D,
// optional sign, digits), optional type mark; blanks anywhere inside. The
// cursor stands at the first character after the leading blanks.
NumberTextResult scanDecimal(TextCursor& cursor)
{
    std::size_t end = cursor.position();
    const auto take = [&] {
        cursor.take();
        end = cursor.position();
        cursor.skipBlanks();
        return cursor.peek();
    };

    cursor.skipBlanks();
    char c = cursor.peek();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = take();
    }

    DecimalDigits digits;
    bool point = false;
    std::int64_t fractionDigits = 0;
    for (;;) {
        if (const int d = digitValue(c, 10); d >= 0) {
            digits.add(d);
            if (point)
                countOne(fractionDigits);
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        c = take();
    }

    bool exponentLetter = false;
    bool exponentDigit = false;
    bool exponentNegative = false;
    std::int64_t exponent = 0;
    if (c == 'E' || c == 'D') {
        exponentLetter = true;
        c = take();
        if (c == '+' || c == '-') {
            exponentNegative = c == '-';
            c = take();
        }
        for (int d = digitValue(c, 10); d >= 0; d = digitValue(c, 10)) {
            exponentDigit = true;
            exponent = exponent > (countLimit - d) / 10 ? countLimit : exponent * 10 + d;
            c = take();
        }
    }

    char mark = '\0';
    if (isTypeMark(c)) {
        mark = c;
        take();
    }

    double value = 0.0;
    if (!exponentLetter || exponentDigit) {
        // The exponent as it applies to the last digit written.
        const std::int64_t lastDigitExponent = (exponentNegative ? -exponent : exponent) - fractionDigits;
        if (lastDigitExponent > 400)
            raiseRunTimeError(errors::overflow);
        value = digits.value(lastDigitExponent);
        if (negative && value != 0.0)
            value = -value;
    }
    checkTypeMark(mark, value, point || exponentLetter);
    return {value, end};
}

// "&J" and "&K": four digits (hexadecimal or decimal) that make two codes,
// JIS bytes 0x21..0x7E or row and cell numbers 1..94. The cursor stands on
// the letter.
double scanCharacterCode(TextCursor& cursor, char letter)
{
    cursor.take();
    const int base = letter == 'J' ? 16 : 10;
    const int low = letter == 'J' ? 0x21 : 1;
    const int high = letter == 'J' ? 0x7E : 94;
    int codes[2] = {0, 0};
    for (int i = 0; i < 4; ++i) {
        const int d = digitValue(cursor.peek(), base);
        if (d < 0)
            raiseRunTimeError(errors::syntax);
        codes[i / 2] = codes[i / 2] * base + d;
        cursor.take();
    }
    for (const int code : codes)
        if (code < low || code > high)
            raiseRunTimeError(errors::syntax);
    return (codes[0] - low) * 94 + (codes[1] - low) + 256;
}

// "&H" hexadecimal, "&O" or a bare "&" octal, "&J" and "&K" character
// codes; nothing inside is skipped and a type mark must follow at once. The
// cursor stands on the "&".
NumberTextResult scanPrefixed(TextCursor& cursor)
{
    cursor.take();
    char c = cursor.peek();
    double value = 0.0;
    char mark = '\0';
    const auto takeMark = [&] {
        if (isTypeMark(cursor.peek())) {
            mark = cursor.peek();
            cursor.take();
        }
    };

    if (c == 'J' || c == 'K') {
        value = scanCharacterCode(cursor, c);
        takeMark();
    } else {
        int base = 8;
        if (c == 'H' || c == 'O') {
            base = c == 'H' ? 16 : 8;
            cursor.take();
            c = cursor.peek();
        }
        bool negative = false;
        if (c == '+' || c == '-') {
            negative = c == '-';
            cursor.take();
            c = cursor.peek();
        }
        std::uint64_t magnitude = 0;
        bool tooLarge = false;
        for (int d = digitValue(c, base); d >= 0; d = digitValue(c, base)) {
            if (!tooLarge) {
                magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
                tooLarge = magnitude > 0xFFFF'FFFFu;
            }
            cursor.take();
            c = cursor.peek();
        }
        takeMark();
        if (tooLarge)
            magnitude = 0;
        auto n = static_cast<std::int64_t>(magnitude);
        if (negative)
            n = -n;
        else if (n >= 0x8000 && n <= 0xFFFF && mark != '&')
            n -= 0x10000;  // a 16-bit word read as two's complement
        value = static_cast<double>(n);
    }
    checkTypeMark(mark, value, false);
    return {value, cursor.position()};
}

}  // namespace

NumberTextResult scanNumberText(std::string_view text)
{
    TextCursor cursor(text);
    cursor.skipLeadingBlanks();
    if (cursor.peek() == '&')
        return scanPrefixed(cursor);
    return scanDecimal(cursor);
}

double parseNumberText(std::string_view text) { return scanNumberText(text).value; }

}  // namespace flyby
