#pragma once
// What a Linux process gives the program: the clock, standard input as
// bytes, and the command line.

#include <string>

#include "app/start_up.hpp"
#include "platform/display.hpp"

namespace flyby {

// The local time of day with hundredths.
class SystemClock : public Clock {
public:
    ClockReading read() override;
};

// The same reading every time, for reproducible runs.
class FixedClock : public Clock {
public:
    explicit FixedClock(ClockReading reading) : reading_(reading) {}
    ClockReading read() override { return reading_; }

private:
    ClockReading reading_;
};

// Reads a file descriptor one byte at a time, unbuffered, so a run that is
// given a file takes exactly the bytes the key test consumes.
class FdByteInput : public ByteInput {
public:
    explicit FdByteInput(int fd) : fd_(fd) {}
    int readByte() override;

private:
    int fd_;
};

// The program's one command-line text from its arguments (after argv[0]).
std::string commandLineFromArguments(int argc, char** argv);

// Whether a descriptor is a regular file or a pipe: data given on purpose.
bool isFileOrPipe(int fd);

}  // namespace flyby
