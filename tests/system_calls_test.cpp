// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "system/system_calls.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

#include "system/signals.hpp"

namespace flyby {
namespace {

bool isNullDevice(int fd)
{
    struct stat got {}, null {};
    // The device number means something only for device files, hence the character-device check
    // too. A closed descriptor fails fstat and gives false.
    return ::fstat(fd, &got) == 0 && ::stat("/dev/null", &null) == 0 && got.st_rdev == null.st_rdev &&
           S_ISCHR(got.st_mode);
}

TEST(StandardStreams, ClosedOnesAreOpenedOnTheNullDevice)
{
    for (int closed = 0; closed <= 2; ++closed) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(closed);
            // open returns the lowest free number, so a stream left closed would be handed to the
            // next file opened.
            openClosedStandardStreams();
            // The next descriptor anything opens is not one of the three.
            const int next = ::open("/dev/null", O_RDONLY);
            ::_exit(isNullDevice(closed) && next > 2 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "descriptor " << closed;
    }
}

TEST(StandardStreams, OpenOnesAreLeftAlone)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(fds[1], 1);
        openClosedStandardStreams();
        ::_exit(::write(1, "x", 1) == 1 ? 0 : 1);
    }
    ::close(fds[1]);
    char byte = 0;
    EXPECT_EQ(::read(fds[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'x');
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);
}

TEST(WriteAll, WritesEverythingAndReportsAClosedReader)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string text(1000, 'a');
    EXPECT_EQ(writeAll(fds[1], text), 0);
    std::string got(1000, '\0');
    EXPECT_EQ(::read(fds[0], got.data(), got.size()), 1000);
    EXPECT_EQ(got, text);
    ::close(fds[0]);
    // By default, writing to a pipe without a reader kills the process with SIGPIPE; ignored, the
    // write fails with EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(writeAll(fds[1], text), EPIPE);
    std::signal(SIGPIPE, SIG_DFL);
    ::close(fds[1]);
}

TEST(WriteAll, WaitsOnAFullNonBlockingPipe)
{
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    const std::string text(256 * 1024, 'b');  // more than a pipe holds
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        ::_exit(writeAll(fds[1], text) == 0 ? 0 : 1);
    }
    ::close(fds[1]);
    std::size_t total = 0;
    char buffer[4096];
    // Read to the end, for 5 s at most: a writer that stops writing
    // without ending is killed.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got > 0) {
            total += static_cast<std::size_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno == EAGAIN && std::chrono::steady_clock::now() < giveUp) {
            ::usleep(1000);
        } else {
            ADD_FAILURE() << (errno == EAGAIN ? "the writer has not finished after 5 s" : "the read failed");
            ::kill(child, SIGKILL);
            break;
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(total, text.size());
    ::close(fds[0]);
}

// A full output that nobody reads: the writer waits, watching its input;
// what comes there is handed over, and the writer stops when told to.
TEST(WriteAllWatching, StopsWhenToldWhileTheOutputIsFull)
{
    int out[2], in[2];
    ASSERT_EQ(::pipe2(out, O_NONBLOCK), 0);
    ASSERT_EQ(::pipe(in), 0);
    const std::string text(256 * 1024, 'c');  // more than a pipe holds
    int waits = 0;
    bool inputSeen = false;
    // The first wait sees no input, the second types the key, and the third finds it ready and
    // returns false, which ends the write with ECANCELED.
    const int result = writeAllWatching(out[1], text, in[0], [&](bool inputReady) {
        if (++waits == 2) {
            EXPECT_EQ(::write(in[1], "k", 1), 1);  // a key typed while the output is full
        }
        inputSeen = inputSeen || inputReady;
        return !inputReady;
    });
    EXPECT_EQ(result, ECANCELED);
    EXPECT_TRUE(inputSeen);
    EXPECT_EQ(waits, 3);

    // Read, the output takes all of it.
    char buffer[65536];
    // Ends when the emptied non-blocking pipe answers EAGAIN.
    while (::read(out[0], buffer, sizeof buffer) > 0) {
    }
    // The callback would stop the write if it were asked, so 0 shows that no wait was needed.
    EXPECT_EQ(writeAllWatching(out[1], "all of it", -1, [](bool) { return false; }), 0);
    for (const int fd : {out[0], out[1], in[0], in[1]})
        ::close(fd);
}

}  // namespace
}  // namespace flyby
