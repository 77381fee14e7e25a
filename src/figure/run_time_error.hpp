// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The program's one failure mechanism: a numbered condition with a fixed
// message. Whatever raises it, the top level reports it and exits with its
// number.

#include <cstdint>
#include <exception>

namespace flyby {

namespace errors {
inline constexpr int syntax = 2;
inline constexpr int outOfData = 4;
inline constexpr int overflow = 6;
inline constexpr int divisionByZero = 11;
inline constexpr int typeMismatch = 13;
}  // namespace errors

// The message text of a run-time error number, in UTF-8; a number the
// program never raises gives a generic text.
const char* runTimeErrorMessage(int number) noexcept;

class RunTimeError : public std::exception {
public:
    // address: offset of the failing call site inside the executable.
    explicit RunTimeError(int number, std::uint32_t address = 0) noexcept
        : number_(number), address_(address) {}

    int number() const noexcept { return number_; }
    std::uint32_t address() const noexcept { return address_; }
    const char* what() const noexcept override { return runTimeErrorMessage(number_); }

private:
    int number_;
    std::uint32_t address_;
};

// Throws RunTimeError(number) stamped with the caller's offset inside the
// executable, which the error report prints as its address.
[[noreturn]] void raiseRunTimeError(int number);

}  // namespace flyby
