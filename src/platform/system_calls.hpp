#pragma once
// Small wrappers over POSIX calls that several displays need.

namespace flyby {

// Whether a descriptor is a regular file or a pipe: data given on purpose.
bool isFileOrPipe(int fd);

}  // namespace flyby
