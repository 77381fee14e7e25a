// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The deadline after SIGINT or a terminating signal, in a child process
// that never takes another step: it ends in time, with the status the run
// would have given, after the restore it was given, even when that restore
// blocks; signals that keep coming never put it off.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>

#include "system/signals.hpp"

namespace flyby {
namespace {

constexpr int graceMs = 50;
int restoreRan = -1;  // the pipe the restore writes to, in the child

// A restore that says it ran, then blocks as a write to a stalled
// terminal would.
void blockingRestore()
{
    const char ran = 'r';
    (void)!::write(restoreRan, &ran, 1);
    for (;;)
        ::pause();
}

struct Ended {
    int status = -1;  // the exit status, or -1 when killed (by the signal, or after 5 s)
    std::chrono::milliseconds took{};
    bool restored = false;
    int sent = 0;  // the signals sent before the end was seen
};

// The signal sent to the child: once, or `count` times, `every` apart,
// for as long as the child lives.
struct Sent {
    int signal;
    int count = 1;
    std::chrono::milliseconds every{};
};

// Runs `setUp` in a child, sends it the signal, and waits for its end.
Ended endOfChild(const std::function<void()>& setUp, const Sent& sent)
{
    int ready[2], ran[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(ran), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        restoreRan = ran[1];
        setUp();
        const char go = 'g';
        (void)!::write(ready[1], &go, 1);
        for (;;)
            ::pause();  // stuck: the run never takes its next step
    }
    ::close(ready[1]);
    ::close(ran[1]);
    char go = 0;
    EXPECT_EQ(::read(ready[0], &go, 1), 1);
    const auto start = std::chrono::steady_clock::now();
    Ended ended;
    // Waited for 5 s at most: a child the deadline missed is killed.
    int status = 0;
    pid_t endedPid = 0;
    for (int i = 0; i < 1000 && endedPid == 0; ++i) {
        if (ended.sent < sent.count && std::chrono::steady_clock::now() - start >= ended.sent * sent.every) {
            ::kill(child, sent.signal);
            ++ended.sent;
        }
        endedPid = ::waitpid(child, &status, WNOHANG);
        if (endedPid == 0)
            ::usleep(5000);
    }
    if (endedPid == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ended.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    char byte = 0;
    ended.restored = ::read(ran[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::close(ran[0]);
    return ended;
}

TEST(SignalDeadline, EndsAStuckRunWithTheStatusItWouldHaveGiven)
{
    struct Case {
        const char* name;
        int signal;
        int fixedStatus;     // given to endWithinAfterSignal
        int interruptStatus; // what Ctrl+C ends the run with, -1 for unset
        int want;
        int count = 1;  // signals sent, half a grace apart, while the child lives
    };
    // Repeated signals keep coming well past the first one's grace: the
    // end comes while they do, or a later one put it off.
    constexpr int repeated = 40;
    for (const Case& c : {
             Case{"SIGINT: Ctrl+C, a normal end", SIGINT, -1, -1, 0},
             Case{"SIGINT during a run-time error's report", SIGINT, -1, 6, 6},
             Case{"SIGTERM", SIGTERM, -1, -1, 128 + SIGTERM},
             Case{"SIGHUP", SIGHUP, -1, 6, 128 + SIGHUP},
             Case{"a fixed status", SIGINT, 0, 6, 0},
             Case{"SIGINT again and again", SIGINT, -1, -1, 0, repeated},
             Case{"SIGTERM again and again", SIGTERM, -1, -1, 128 + SIGTERM, repeated},
         }) {
        const Ended ended = endOfChild(
            [&c] {
                signals::install();
                signals::endWithinAfterSignal(graceMs, c.fixedStatus);
                if (c.interruptStatus >= 0)
                    signals::setInterruptStatus(c.interruptStatus);
            },
            {c.signal, c.count, std::chrono::milliseconds(graceMs / 2)});
        EXPECT_EQ(ended.status, c.want) << c.name;
        EXPECT_LT(ended.took.count(), 2000) << c.name;
        if (c.count > 1) {
            EXPECT_LT(ended.sent, c.count) << c.name << ": the end came only after the last signal";
        }
    }
}

// The restore runs before the deadline's end (for SIGINT, which runs none
// of its own), and one that blocks is cut off restoreGraceMs later.
TEST(SignalDeadline, ABlockedRestoreIsCutOff)
{
    const Ended ended = endOfChild(
        [] {
            signals::install(blockingRestore);
            signals::endWithinAfterSignal(graceMs);
        },
        {SIGINT});
    EXPECT_TRUE(ended.restored);
    EXPECT_EQ(ended.status, 0);
    EXPECT_GE(ended.took.count(), graceMs + signals::restoreGraceMs);
    EXPECT_LT(ended.took.count(), 2000);
}

}  // namespace
}  // namespace flyby
