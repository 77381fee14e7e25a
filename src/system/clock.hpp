// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The time of day as the program asks for it: a reading with hundredths.
// Declared below the program and the displays, so both can name it; runs are
// made reproducible by handing the program a fixed clock.

#include <optional>

namespace flyby {

struct ClockReading {
    int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual ClockReading read() = 0;
};

// The same reading every time, for reproducible runs.
class FixedClock final : public Clock {
public:
    explicit FixedClock(ClockReading reading) : reading_(reading) {}
    ClockReading read() override { return reading_; }

private:
    ClockReading reading_;
};

// The local time of day of the machine.
class SystemClock final : public Clock {
public:
    ClockReading read() override;
};

// A fixed reading where one is given (a setting, an option), else the
// machine's time of day: the choice every program makes.
class ChosenClock final : public Clock {
public:
    explicit ChosenClock(std::optional<ClockReading> fixed) : fixed_(fixed) {}
    ClockReading read() override { return fixed_ ? *fixed_ : system_.read(); }

private:
    std::optional<ClockReading> fixed_;
    SystemClock system_;
};

}  // namespace flyby
