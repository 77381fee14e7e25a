/*
 * Backs the program's clock, byte input and command line with POSIX calls, and tells data input
 * from other descriptors.
 */
#include "platform/host.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/signals.hpp"

namespace flyby {

ClockReading SystemClock::read()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // Nanoseconds are cut down, not rounded, to hundredths, so the result stays within 0 to 99:
    // 987,654,321 gives 98.
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10'000'000)};
}

int FdByteInput::readByte()
{
    unsigned char byte = 0;
    for (;;) {
        const ssize_t got = ::read(fd_, &byte, 1);
        if (got == 1)
            return byte;
        if (got < 0 && errno == EINTR) {
            // Ctrl+C from outside is a key even while the input is stalled.
            signals::checkTermination();
            // 3 is the control code of Ctrl+C, returned like a byte that was read.
            if (signals::takeInterrupt())
                return 3;
            continue;
        }
        // Lies outside 0 to 255, so no data byte can be mistaken for it.
        return -1;  // end of input, or an input that cannot be read
    }
}

std::string commandLineFromArguments(int argc, char** argv)
{
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return commandLineText(arguments);
}

bool isFileOrPipe(int fd)
{
    struct stat info {};
    // A closed descriptor fails here and counts as no data.
    if (fstat(fd, &info) != 0)
        return false;
    return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode);
}

}  // namespace flyby
