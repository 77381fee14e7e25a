// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "system/fd_byte_input.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "system/signals.hpp"

namespace flyby {
namespace {

struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe()
    {
        close(fds[0]);
        close(fds[1]);
    }
};

// Sends a signal to the calling thread again and again until stop(): one
// that comes before the thread is blocked in its read only sets the flag,
// and the next one breaks the read. Should the read never end, a byte is
// written to `feed` after a few seconds, so the test fails instead of
// hanging.
class RepeatedSignal {
public:
    RepeatedSignal(int number, int feed)
        : sender_([this, reader = pthread_self(), number, feed] {
              const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
              while (!stopped_.load()) {
                  pthread_kill(reader, number);
                  if (std::chrono::steady_clock::now() > giveUp) {
                      EXPECT_EQ(write(feed, "x", 1), 1);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~RepeatedSignal() { stop(); }
    void stop()
    {
        stopped_.store(true);
        if (sender_.joinable())
            sender_.join();
        signals::reset();  // the signals sent after the one that counted
    }

private:
    std::atomic<bool> stopped_{false};
    std::thread sender_;
};

TEST(FdByteInput, ReadsBytesThenTheEnd)
{
    Pipe p;
    ASSERT_EQ(write(p.fds[1], "\xE3\x81\x82", 3), 3);
    close(p.fds[1]);
    p.fds[1] = -1;
    FdByteInput input(p.fds[0]);
    EXPECT_EQ(input.readByte(), 0xE3);
    EXPECT_EQ(input.readByte(), 0x81);
    EXPECT_EQ(input.readByte(), 0x82);
    EXPECT_EQ(input.readByte(), -1);
}

TEST(FdByteInput, InterruptOnAStalledInputIsCtrlC)
{
    signals::install();
    signals::reset();
    Pipe p;  // nothing is ever written
    FdByteInput input(p.fds[0]);
    RepeatedSignal interrupt(SIGINT, p.fds[1]);
    EXPECT_EQ(input.readByte(), 3);
}

TEST(FdByteInput, TerminationOnAStalledInputEndsTheRun)
{
    signals::install();
    signals::reset();
    Pipe p;
    FdByteInput input(p.fds[0]);
    RepeatedSignal termination(SIGTERM, p.fds[1]);
    EXPECT_EQ(input.readByte(), ByteInput::interrupted);
    EXPECT_EQ(signals::terminationSignal(), SIGTERM);
}

}  // namespace
}  // namespace flyby
