// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "system/system_calls.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "system/signals.hpp"

namespace flyby {

void openClosedStandardStreams()
{
    // Goes upwards from 0, so that the lower descriptors are already taken when open() looks for a
    // free one.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() gives the lowest free descriptor: this one.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // A descriptor that landed elsewhere does not fill this gap and would stay open unused.
        if (opened != fd && opened >= 0)
            ::close(opened);
    }
}

bool isFileOrPipe(int fd)
{
    struct stat info {};
    // A descriptor that cannot be examined, such as a closed one, counts as neither.
    if (fstat(fd, &info) != 0)
        return false;
    return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode);
}

int writeAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        // After a terminating signal EINTR falls through to the return below, perhaps with part of
        // the data written.
        if (written < 0 && errno == EINTR && signals::terminationSignal() == 0)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, 100);
            continue;
        }
        // A write() that gives 0 sets no errno, so EIO is given instead.
        return written < 0 ? errno : EIO;
    }
    return 0;
}

int writeAllWatching(int fd, std::string_view data, int watched, const std::function<bool(bool inputReady)>& goOn)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written > 0) {
            data.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        const int error = written < 0 ? errno : EIO;
        // Unlike in writeAll, the signal is not judged here: goOn decides, and is told of no input
        // because none was polled for.
        if (error == EINTR) {
            if (!goOn(false))
                return ECANCELED;
            continue;
        }
        if (error != EAGAIN && error != EWOULDBLOCK)
            return error;
        pollfd waited[2] = {{fd, POLLOUT, 0}, {watched, POLLIN, 0}};
        const bool watching = watched >= 0;
        // A timeout, or a poll that a signal broke, counts as no input, yet goOn is still asked,
        // so a full fd cannot keep it from stopping the write.
        const bool inputReady = ::poll(waited, watching ? 2 : 1, 100) > 0 && watching && (waited[1].revents & POLLIN) != 0;
        if (!goOn(inputReady))
            return ECANCELED;
    }
    return 0;
}

SignalHandler installSignalHandler(int number, SignalHandler handler, std::initializer_list<int> blocked)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int other : blocked)
        sigaddset(&action.sa_mask, other);
    // Without SA_RESTART a blocked write() can fail with EINTR, which the loops above need to
    // notice a signal.
    action.sa_flags = 0;
    struct sigaction previous {};
    sigaction(number, &action, &previous);
    return previous.sa_handler;
}

}  // namespace flyby
