// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The POSIX calls that several displays need, each written once: EINTR and
// a full non-blocking descriptor are handled here and nowhere else.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string_view>

namespace flyby {

// Opens each of standard input, output and error that is closed on
// /dev/null, so that no connection the program makes later (the X server's,
// a file) takes descriptor 0, 1 or 2 and receives the program's text.
void openClosedStandardStreams();

// Whether a descriptor is a regular file or a pipe: data given on purpose.
bool isFileOrPipe(int fd);

// Writes all of data. A signal that breaks the write is retried, unless it
// is a terminating one (which ends a write blocked on a full pipe); a full
// non-blocking descriptor is waited on. Gives 0, or the errno of the
// failure (EIO for a descriptor that takes nothing).
int writeAll(int fd, const void* data, std::size_t size);
inline int writeAll(int fd, std::string_view text) { return writeAll(fd, text.data(), text.size()); }

// Writes all of data to fd, a descriptor of its own opened non-blocking,
// so that a device that takes no more output does not hold the program:
// while fd is full it waits for room or for input on `watched` (-1: none),
// at most 100 ms at a time, and after each wait, and after a signal, asks
// `goOn(inputReady)` whether to go on. Gives 0, ECANCELED when goOn said
// no, or the errno of the failure.
int writeAllWatching(int fd, std::string_view data, int watched, const std::function<bool(bool inputReady)>& goOn);

// Installs a plain handler (no SA_RESTART: a signal ends a sleep or a read,
// so it is seen at once) with the given signals blocked while it runs.
// Gives the handler that was in place (SIG_IGN, SIG_DFL or a function).
using SignalHandler = void (*)(int);
SignalHandler installSignalHandler(int number, SignalHandler handler, std::initializer_list<int> blocked = {});

}  // namespace flyby
