// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "system/fd_byte_input.hpp"

#include <unistd.h>

#include <cerrno>

#include "system/signals.hpp"

namespace flyby {

int FdByteInput::readByte()
{
    unsigned char byte = 0;
    for (;;) {
        const ssize_t got = ::read(fd_, &byte, 1);
        if (got == 1)
            return byte;
        if (got < 0 && errno == EINTR) {
            if (signals::terminationSignal() != 0)
                return interrupted;
            if (signals::takeInterrupt())
                return 3;  // Ctrl+C from outside is a key even while the input is stalled
            continue;
        }
        return endOfInput;  // the end, or an input that cannot be read
    }
}

}  // namespace flyby
