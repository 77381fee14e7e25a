// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Where a recording goes. A regular file (or one not there yet) is written
// to a temporary file beside it and renamed into place only when the
// recording is complete, so a failed or interrupted run leaves nothing
// behind; a device, a pipe or standard output is written directly. The
// temporary file's name is never longer than the target's folder takes, and
// a target whose name is longer is refused at once, before anything is
// recorded. A
// symbolic link is followed, as a shell's `>` does: what it leads to is
// replaced, in that file's folder, and the link stays. The
// failures carry the sysexits status and errno they end the program with.
// POSIX files only; every write goes through writeAll
// (system/system_calls.hpp).

#include <cstddef>
#include <memory>
#include <string>

namespace flyby::recorder {

// sysexits statuses of the recorder's own failures.
inline constexpr int exitUsage = 64;
inline constexpr int exitCannotCreate = 73;
inline constexpr int exitIoError = 74;
inline constexpr int exitInterrupted = 130;

// A failure of the recording itself, with its exit status and a one-line
// message (without the program's name).
struct RecordingFailure {
    int status;
    std::string message;
    int error = 0;  // errno, when the system gave one
};

[[noreturn]] void failWithErrno(int status, const std::string& what, int error);

// Whether a path names something that is written directly: standard
// output ("-"), or an existing file that is not a regular file.
bool writtenDirectly(const std::string& path);

// Where writing to a path lands: the path, or where the symbolic link it
// names leads, followed link by link (a relative link from its own folder)
// to something that is not a link or is not there yet. 0 in `error`, or
// ELOOP after 40 links, or why a link could not be read.
std::string followLinks(const std::string& path, int& error);

// The mode a new file gets: 0666 less the umask.
unsigned newFileMode();

// The longest name the file system takes in a folder ("" is the current
// one), in bytes: its NAME_MAX.
std::size_t longestName(const std::string& directory);

// mkstemp's pattern for a hidden file beside one named `name`: "." + name +
// ".XXXXXX", the name cut short (at the start of a character) so that the
// pattern is never longer than `longest`.
std::string hiddenPattern(const std::string& name, std::size_t longest);

class OutputFile {
public:
    // Throws RecordingFailure (exitCannotCreate).
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // The path as messages name it, quoted.
    const std::string& name() const { return name_; }
    // The named temporary file while the recording runs; empty when
    // written directly or into an unnamed file.
    const std::string& temporaryPath() const { return temporary_; }

    // Closes the descriptor (nothing more is written). Throws
    // RecordingFailure (exitIoError).
    void close();
    // Closes and renames into place. Throws RecordingFailure (exitIoError);
    // the temporary file is then still there for discard().
    void commit();
    // Closes and removes the temporary file; safe to call more than once.
    void discard() noexcept;

private:
    std::string path_;
    std::string name_;
    std::string target_;  // path_ with its symbolic links followed
    void nameTheUnnamedFile();

    std::string temporary_;
    std::string pattern_;  // beside the target, for a named temporary file
    int fd_ = -1;
    bool ownsFd_ = false;
    bool unnamed_ = false;  // an O_TMPFILE file: it has no name until commit()
};

// A fixed buffer in front of a descriptor. Never throws and never
// allocates after construction: a failed write is remembered and reported
// by check(), so it can serve C libraries' output callbacks.
class BufferedWriter {
public:
    explicit BufferedWriter(int fd = -1, std::size_t capacity = 1 << 16);

    // Starts over on another descriptor, forgetting any failure.
    void attach(int fd)
    {
        fd_ = fd;
        used_ = 0;
        error_ = 0;
    }

    bool write(const void* data, std::size_t size);
    bool flush();
    bool failed() const { return error_ != 0; }
    // Throws RecordingFailure (exitIoError) naming `what` after a failure.
    void check(const std::string& what) const;

private:
    bool drain(const unsigned char* data, std::size_t size);

    int fd_;
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    int error_ = 0;
};

}  // namespace flyby::recorder
