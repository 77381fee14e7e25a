// Output files on POSIX calls: mkostemp beside the target, fchmod to the
// mode it replaces, rename into place.

#include "platform/recorder/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system_calls.hpp"

namespace flyby::recorder {

// Writes output either straight to standard output, a device or a pipe, or to a hidden temporary
// file that replaces the target only on commit. OutputFile owns the descriptor and the temporary
// name, and its destructor discards whatever was not committed. BufferedWriter collects small
// writes for a descriptor and remembers a failure until check throws it. It must therefore be
// flushed and checked before the file is closed and committed.
void failWithErrno(int status, const std::string& what, int error)
{
    throw RecordingFailure{status, what + ": " + std::strerror(error), error};
}

// A path that does not exist yet gives false, so it takes the temporary file route.
bool writtenDirectly(const std::string& path)
{
    if (path == "-")
        return true;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

unsigned newFileMode()
{
    // The mask can only be read by setting it, hence the second call that puts it back. A mask of
    // 022 gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)), name_(path_ == "-" ? "standard output" : path_)
{
    if (path_ == "-") {
        fd_ = STDOUT_FILENO;
        return;
    }
    if (writtenDirectly(path_)) {
        // There is no O_CREAT, as the target was just found to exist; O_NOCTTY keeps a terminal
        // from becoming the controlling one.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0)
            failWithErrno(exitCannotCreate, "cannot open " + path_, errno);
        ownsFd_ = true;
        return;
    }
    const auto slash = path_.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    if (name.empty())
        throw RecordingFailure{exitCannotCreate, "cannot create " + path_ + ": not a file name"};
    // Staying in the target's directory keeps the rename within one file system: "out/a.bin" gives
    // "out/.a.bin.XXXXXX".
    const std::string pattern = directory + "." + name + ".XXXXXX";
    // mkostemp overwrites the six X's in place, so it needs a writable, terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd_ < 0)
        failWithErrno(exitCannotCreate, "cannot create " + path_, errno);
    ownsFd_ = true;
    temporary_ = buffer.data();

    // The finished file keeps the mode of the one it replaces.
    struct stat info {};
    // mkostemp creates files as 0600, so the mode is set explicitly; the mask 07777 drops the file
    // type bits.
    const unsigned mode = ::stat(path_.c_str(), &info) == 0 ? (info.st_mode & 07777u) : newFileMode();
    ::fchmod(fd_, static_cast<mode_t>(mode));
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::close()
{
    if (!ownsFd_)
        return;
    const int fd = fd_;
    // Ownership is given up before the call, so a discard after a failed close cannot close the
    // same number twice.
    fd_ = -1;
    ownsFd_ = false;
    if (::close(fd) != 0)
        failWithErrno(exitIoError, "cannot write " + path_, errno);
}

void OutputFile::commit()
{
    // Closing first lets an error reported only at close stop the rename, leaving the old file
    // untouched.
    close();
    if (temporary_.empty())
        return;
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        failWithErrno(exitIoError, "cannot move the recording into place as " + path_, errno);
    // With the name cleared, the destructor has nothing to unlink. After a failed rename it is
    // still set, and discard removes the file.
    temporary_.clear();
}

void OutputFile::discard() noexcept
{
    if (ownsFd_)
        ::close(fd_);
    ownsFd_ = false;
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

BufferedWriter::BufferedWriter(int fd, std::size_t capacity)
    : fd_(fd), buffer_(new unsigned char[capacity]), capacity_(capacity)
{
}

bool BufferedWriter::write(const void* data, std::size_t size)
{
    if (error_ != 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Buffered bytes go out first to keep the order. With capacity 100 and 80 used, 30 bytes flush
    // the 80 and are then buffered, while 150 bypass the buffer.
    if (used_ + size > capacity_) {
        if (!flush())
            return false;
        if (size >= capacity_)
            return drain(bytes, size);
    }
    std::memcpy(buffer_.get() + used_, bytes, size);
    used_ += size;
    return true;
}

bool BufferedWriter::flush()
{
    if (error_ != 0)
        return false;
    const std::size_t size = used_;
    // Emptied even if the drain fails: the error then blocks every later write, so the lost bytes
    // are never followed by others.
    used_ = 0;
    return drain(buffer_.get(), size);
}

bool BufferedWriter::drain(const unsigned char* data, std::size_t size)
{
    // A terminating signal ends a write blocked on a full pipe (writeAll).
    error_ = writeAll(fd_, data, size);
    return error_ == 0;
}

void BufferedWriter::check(const std::string& what) const
{
    if (error_ != 0)
        failWithErrno(exitIoError, "cannot write " + what, error_);
}

}  // namespace flyby::recorder
