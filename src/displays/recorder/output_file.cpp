// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Output files on POSIX calls: an unnamed file (O_TMPFILE) in the target's
// folder where the file system allows it, else mkostemp beside the target;
// fchmod to the mode it replaces; linked and renamed into place.

#include "displays/recorder/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "system/quoting.hpp"
#include "system/signals.hpp"
#include "system/system_calls.hpp"

namespace flyby::recorder {

void failWithErrno(int status, const std::string& what, int error)
{
    throw RecordingFailure{status, what + ": " + std::strerror(error), error};
}

bool writtenDirectly(const std::string& path)
{
    if (path == "-")
        return true;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

std::string followLinks(const std::string& path, int& error)
{
    std::string at = path;
    error = 0;
    for (int links = 0; links <= 40; ++links) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return at;
        // Not st_size: the kernel's own links (/proc/self/fd/N) give 0 there.
        char text[PATH_MAX];
        const ssize_t length = ::readlink(at.c_str(), text, sizeof text);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) {
            error = length < 0 ? errno : ENAMETOOLONG;
            return path;
        }
        const std::string target(text, static_cast<std::size_t>(length));
        const auto slash = at.find_last_of('/');
        at = target.front() == '/' || slash == std::string::npos ? target : at.substr(0, slash + 1) + target;
    }
    error = ELOOP;
    return path;
}

unsigned newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

std::size_t longestName(const std::string& directory)
{
    const long longest = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

std::string hiddenPattern(const std::string& name, std::size_t longest)
{
    constexpr std::string_view around = "..XXXXXX";
    std::size_t kept = std::min(name.size(), longest > around.size() ? longest - around.size() : 0);
    // Not inside a UTF-8 character: its continuation bytes are 10xxxxxx.
    while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0u) == 0x80u)
        --kept;
    return "." + name.substr(0, kept) + ".XXXXXX";
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)), name_(path_ == "-" ? "standard output" : quoted(path_))
{
    if (path_ == "-") {
        fd_ = STDOUT_FILENO;
        return;
    }
    if (writtenDirectly(path_)) {
        // A FIFO blocks here until its reader comes; a signal meanwhile is
        // an interruption of the run, not a file that cannot be opened.
        do
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        while (fd_ < 0 && errno == EINTR && !signals::pending());
        if (fd_ < 0 && errno == EINTR) {
            const int signal = signals::terminationSignal();
            const std::string what = signal != 0 ? std::string("stopped by ") + signals::name(signal)
                                                 : std::string("interrupted by SIGINT");
            throw RecordingFailure{signal != 0 ? 128 + signal : exitInterrupted,
                                   what + " while " + quoted(path_) + " waited for a reader; nothing was written",
                                   EINTR};
        }
        if (fd_ < 0)
            failWithErrno(exitCannotCreate, "cannot open " + quoted(path_), errno);
        ownsFd_ = true;
        return;
    }
    int linkError = 0;
    target_ = followLinks(path_, linkError);
    if (linkError != 0)
        failWithErrno(exitCannotCreate, "cannot create " + quoted(path_), linkError);
    const auto slash = target_.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    if (name.empty())
        throw RecordingFailure{exitCannotCreate, "cannot create " + quoted(path_) + ": not a file name"};
    // A name the folder cannot take is refused now, not after the recording.
    const std::size_t longest = longestName(directory);
    if (name.size() > longest || target_.size() >= PATH_MAX)
        failWithErrno(exitCannotCreate, "cannot create " + quoted(path_), ENAMETOOLONG);
    pattern_ = directory + hiddenPattern(name, longest);
    // Unnamed, the file leaves nothing behind even when the process is
    // killed; only file systems without O_TMPFILE get a named one.
    fd_ = ::open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        failWithErrno(exitCannotCreate, "cannot create " + quoted(path_), errno);
    if (fd_ < 0) {
        std::vector<char> buffer(pattern_.begin(), pattern_.end());
        buffer.push_back('\0');
        fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
        if (fd_ < 0)
            failWithErrno(exitCannotCreate, "cannot create " + quoted(path_), errno);
        temporary_ = buffer.data();
    }
    ownsFd_ = true;
    unnamed_ = temporary_.empty();

    // The finished file keeps the mode of the one it replaces.
    struct stat info {};
    const unsigned mode = ::stat(target_.c_str(), &info) == 0 ? (info.st_mode & 07777u) : newFileMode();
    ::fchmod(fd_, static_cast<mode_t>(mode));
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::close()
{
    if (!ownsFd_)
        return;
    if (unnamed_)
        nameTheUnnamedFile();  // closed without a name, it would be gone
    const int fd = fd_;
    fd_ = -1;
    ownsFd_ = false;
    if (::close(fd) != 0)
        failWithErrno(exitIoError, "cannot write " + quoted(path_), errno);
}

void OutputFile::commit()
{
    close();
    if (temporary_.empty())
        return;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        failWithErrno(exitIoError, "cannot move the recording into place as " + quoted(path_), errno);
    temporary_.clear();
}

void OutputFile::nameTheUnnamedFile()
{
    // A file can only be linked to a name that is free: a fresh one beside
    // the target, which the rename then moves over whatever is there.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::vector<char> buffer(pattern_.begin(), pattern_.end());
        buffer.push_back('\0');
        const std::size_t xs = buffer.size() - 7;
        for (std::size_t i = 0; i < 6; ++i)
            buffer[xs + i] = "abcdefghijklmnopqrstuvwxyz0123456789"[static_cast<unsigned>(std::rand()) % 36];
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, buffer.data(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = buffer.data();
            unnamed_ = false;
            return;
        }
        if (errno != EEXIST)
            failWithErrno(exitIoError, "cannot move the recording into place as " + quoted(path_), errno);
    }
    failWithErrno(exitIoError, "cannot move the recording into place as " + quoted(path_), EEXIST);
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
