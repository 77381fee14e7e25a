#include "platform/fd_byte_input.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/signals.hpp"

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

// Sends a signal to the calling thread once it is blocked in a read.
std::thread signalLater(int number)
{
    const pthread_t reader = pthread_self();
    return std::thread([reader, number] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pthread_kill(reader, number);
    });
}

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
    std::thread sender = signalLater(SIGINT);
    EXPECT_EQ(input.readByte(), 3);
    sender.join();
}

TEST(FdByteInput, TerminationOnAStalledInputEndsTheRun)
{
    signals::install();
    signals::reset();
    Pipe p;
    FdByteInput input(p.fds[0]);
    std::thread sender = signalLater(SIGTERM);
    EXPECT_EQ(input.readByte(), ByteInput::interrupted);
    EXPECT_EQ(signals::terminationSignal(), SIGTERM);
    sender.join();
    signals::reset();
}

}  // namespace
}  // namespace flyby
