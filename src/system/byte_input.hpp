// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Standard input as the program reads it when it is not the keyboard: the
// host's bytes, one at a time. The console (platform/display.hpp) holds one.

namespace flyby {

class ByteInput {
public:
    static constexpr int endOfInput = -1;
    static constexpr int interrupted = -2;  // a terminating signal broke the read

    virtual ~ByteInput() = default;
    // The next byte, or endOfInput, or interrupted.
    virtual int readByte() = 0;
};

}  // namespace flyby
