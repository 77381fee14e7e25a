// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The PNG writer over libpng, whose errors come back by longjmp into
// encodePng, and POSIX calls for the private directory and the renames.

#include "displays/recorder/png_writer.hpp"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "displays/recorder/frame_rows.hpp"
#include "displays/recorder/output_file.hpp"
#include "system/quoting.hpp"

namespace flyby::recorder {

namespace {

struct PngOutput {
    BufferedWriter* out;
};

void writePngBytes(png_structp png, png_bytep data, std::size_t size)
{
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (!output->out->write(data, size))
        png_error(png, "write failed");
}

void flushPng(png_structp) {}

void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

// One frame as a 4-bit indexed PNG with square pixels. Only plain data
// lives here, since libpng leaves by longjmp on an error.
bool encodePng(BufferedWriter& out, const std::uint8_t* pixels, int scale, const png_color* palette, int colours,
               std::uint8_t* wideRow, std::uint8_t* packedRow)
{
    PngOutput output{&out};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const auto width = static_cast<png_uint_32>(screenWidth * scale);
    png_set_write_fn(png, &output, writePngBytes, flushPng);
    png_set_IHDR(png, info, width, static_cast<png_uint_32>(screenHeight * scale), 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, colours);
    png_set_pHYs(png, info, 1, 1, PNG_RESOLUTION_UNKNOWN);
    png_write_info(png, info);
    for (int y = 0; y < screenHeight; ++y) {
        const std::uint8_t* row = rowAt(pixels, y);
        if (scale != 1) {
            widenRow(row, screenWidth, scale, wideRow);
            row = wideRow;
        }
        for (png_uint_32 x = 0; x < width; x += 2)
            packedRow[x / 2] = static_cast<std::uint8_t>((row[x] << 4) | row[x + 1]);
        for (int k = 0; k < scale; ++k)
            png_write_row(png, packedRow);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

class PngWriter : public FrameWriter {
public:
    explicit PngWriter(const WriterSettings& settings)
        : scale_(settings.scale), colours_(settings.sixteenColourMode ? 16 : 8),
          digits_(frameNumberWidth(settings.frames)),
          wideRow_(static_cast<std::size_t>(screenWidth * settings.scale)),
          packedRow_(static_cast<std::size_t>(screenWidth * settings.scale / 2))
    {
        const std::string& path = settings.path;
        PngFrameNames names = pngFrameNames(path);
        directory_ = std::move(names.directory);
        stem_ = std::move(names.stem);
        extension_ = std::move(names.extension);

        // Room for the longest name this run can make: a frame's in the
        // private directory.
        const std::size_t longest = longestName(directory_);
        const std::size_t longestPath = directory_.size() + longest + 1 + stem_.size() + extension_.size() + 32;
        nameBuffer_.resize(longestPath);
        targetBuffer_.resize(longestPath);
        keptBuffer_.resize(longestPath);
        // Frames whose names the folder cannot take are refused before
        // any is recorded.
        const char* firstFrame = frameName(directory_, 1, targetBuffer_);
        if (std::string_view(firstFrame).size() - directory_.size() > longest)
            failWithErrno(exitCannotCreate, "cannot create " + quoted(firstFrame), ENAMETOOLONG);

        std::string pattern = directory_ + hiddenPattern(stem_ + extension_, longest);
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) == nullptr)
            failWithErrno(exitCannotCreate, "cannot create " + quoted(path), errno);
        temporaryDirectory_ = std::string(buffer.data()) + "/";
        for (int i = 0; i < colours_; ++i) {
            const Rgb8& c = rgbPalette[static_cast<std::size_t>(i)];
            palette_[static_cast<std::size_t>(i)] = {c.red, c.green, c.blue};
        }
    }

    ~PngWriter() override { discard(); }

    void addFrame(const GraphicsScreen& screen, int, double) override
    {
        const std::uint64_t number = written_ + 1;
        const char* name = frameName(temporaryDirectory_, number, nameBuffer_);
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            failWithErrno(exitIoError, "cannot write " + quoted(frameName(directory_, number, targetBuffer_)),
                          errno);
        ++written_;
        out_.attach(fd);
        const bool encoded = encodePng(out_, screen.pixels().data(), scale_, palette_.data(), colours_,
                                       wideRow_.data(), packedRow_.data());
        const bool flushed = encoded && out_.flush();
        const int closeError = ::close(fd) == 0 ? 0 : errno;
        if (!flushed || closeError != 0) {
            const char* target = frameName(directory_, number, targetBuffer_);
            out_.check(quoted(target));
            if (closeError != 0)
                failWithErrno(exitIoError, "cannot write " + quoted(target), closeError);
            throw RecordingFailure{exitIoError, "cannot encode " + quoted(target)};
        }
    }

    void finish() override {}

    void commit() override
    {
        // Each frame replaces an older file of its name in one rename, the
        // older file kept under a second name in the private directory
        // until the whole set is in: a set that fails part way is taken
        // back and the files it replaced put back as they were.
        std::vector<Older> older(written_, Older::none);
        for (std::uint64_t n = 1; n <= written_; ++n) {
            const int error = placeFrame(n, older[n - 1]);
            if (error != 0) {
                takeBack(n - 1, older);
                failWithErrno(exitIoError,
                              "cannot move the recording into place as " + quoted(frameName(directory_, n, targetBuffer_)),
                              error);
            }
        }
        for (std::uint64_t n = 1; n <= written_; ++n)
            if (older[n - 1] != Older::none)
                ::unlink(keptName(n, nameBuffer_));
        written_ = 0;
        ::rmdir(temporaryDirectory_.c_str());
        temporaryDirectory_.clear();
    }

    void discard() noexcept override
    {
        if (temporaryDirectory_.empty())
            return;
        for (std::uint64_t n = 1; n <= written_; ++n) {
            ::unlink(frameName(temporaryDirectory_, n, nameBuffer_));
            ::unlink(keptName(n, nameBuffer_));
        }
        written_ = 0;
        ::rmdir(temporaryDirectory_.c_str());
        temporaryDirectory_.clear();
    }

private:
    // What became of the file a frame replaced: nothing was there, it is
    // kept as a second link, or (on a file system without hard links) it
    // was moved aside.
    enum class Older : unsigned char { none, linked, moved };

    // Moves frame n into place; 0 or the errno of the failure, with the
    // older file then where it was.
    int placeFrame(std::uint64_t n, Older& older)
    {
        const char* from = frameName(temporaryDirectory_, n, nameBuffer_);
        const char* to = frameName(directory_, n, targetBuffer_);
        const char* kept = keptName(n, keptBuffer_);
        struct stat info {};
        if (::lstat(to, &info) == 0) {
            // A directory is never moved aside: no frame takes its place.
            if (S_ISDIR(info.st_mode))
                return EISDIR;
            if (::link(to, kept) == 0)
                older = Older::linked;
            else if (::rename(to, kept) == 0)
                older = Older::moved;
            else
                return errno;
        } else if (errno != ENOENT) {
            return errno;
        }
        if (::rename(from, to) == 0)
            return 0;
        const int error = errno;
        if (older == Older::moved)
            ::rename(kept, to);
        return error;
    }

    // Takes frames 1 to `placed` back out, putting back what they replaced.
    void takeBack(std::uint64_t placed, const std::vector<Older>& older) noexcept
    {
        for (std::uint64_t m = 1; m <= placed; ++m) {
            const char* to = frameName(directory_, m, targetBuffer_);
            if (older[m - 1] == Older::none)
                ::unlink(to);
            else
                ::rename(keptName(m, keptBuffer_), to);
        }
    }

    // "<directory><stem>-<number><extension>" in a buffer sized at the start.
    const char* frameName(const std::string& directory, std::uint64_t number, std::vector<char>& buffer) const
    {
        std::snprintf(buffer.data(), buffer.size(), "%s%s-%0*llu%s", directory.c_str(), stem_.c_str(), digits_,
                      static_cast<unsigned long long>(number), extension_.c_str());
        return buffer.data();
    }

    // A replaced file's second name in the private directory: "~" and its
    // frame's number, no longer than the frame's own name and never one.
    const char* keptName(std::uint64_t number, std::vector<char>& buffer) const
    {
        std::snprintf(buffer.data(), buffer.size(), "%s~%0*llu", temporaryDirectory_.c_str(), digits_,
                      static_cast<unsigned long long>(number));
        return buffer.data();
    }

    int scale_;
    int colours_;
    int digits_;
    std::string directory_, stem_, extension_, temporaryDirectory_;
    std::vector<char> nameBuffer_, targetBuffer_, keptBuffer_;
    std::vector<std::uint8_t> wideRow_, packedRow_;
    std::array<png_color, 16> palette_{};
    BufferedWriter out_;
    std::uint64_t written_ = 0;
};

}  // namespace

std::unique_ptr<FrameWriter> openPngWriter(const WriterSettings& settings)
{
    return std::make_unique<PngWriter>(settings);
}

PngFrameNames pngFrameNames(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string extension = extensionOf(path);
    std::string stem = name.substr(0, name.size() - extension.size());
    return {slash == std::string::npos ? "" : path.substr(0, slash + 1), std::move(stem), std::move(extension)};
}

bool PngFrameNames::isFrame(std::string_view fileName, std::uint64_t frames) const
{
    const auto digits = static_cast<std::size_t>(frameNumberWidth(frames));
    if (fileName.size() != stem.size() + 1 + digits + extension.size() || !fileName.starts_with(stem) ||
        fileName[stem.size()] != '-' || !fileName.ends_with(extension))
        return false;
    std::uint64_t number = 0;
    for (const char c : fileName.substr(stem.size() + 1, digits)) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return number >= 1 && number <= frames;
}

int frameNumberWidth(std::uint64_t frames)
{
    int digits = 1;
    for (std::uint64_t n = frames; n >= 10; n /= 10)
        ++digits;
    return std::max(4, digits);
}

}  // namespace flyby::recorder
