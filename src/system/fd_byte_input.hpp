// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Standard input as a stream of bytes, for runs whose input is redirected.

#include "system/byte_input.hpp"

namespace flyby {

// Reads a file descriptor one byte at a time, unbuffered, so a run that is
// given a file takes exactly the bytes the key test consumes. A read that a
// signal breaks gives Ctrl+C for SIGINT and `interrupted` for a terminating
// signal, so a stalled input never keeps the run from seeing either.
class FdByteInput final : public ByteInput {
public:
    explicit FdByteInput(int fd) : fd_(fd) {}
    int readByte() override;

private:
    int fd_;
};

}  // namespace flyby
