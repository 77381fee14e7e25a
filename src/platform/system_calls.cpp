/*
 * Tells files and pipes from other descriptors; a failed fstat counts as neither.
 */
#include "platform/system_calls.hpp"

#include <sys/stat.h>

namespace flyby {

bool isFileOrPipe(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return false;
    return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode);
}

}  // namespace flyby
