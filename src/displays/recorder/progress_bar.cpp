// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The progress bar: CLOCK_MONOTONIC for the redraw rate, writeAll to
// standard error.

#include "displays/recorder/progress_bar.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "system/system_calls.hpp"

namespace flyby::recorder {

void ProgressBar::update(std::uint64_t done)
{
    if (!shown_)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t ns = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    // drawn_ is false until a write succeeds and again after clear(), so the next bar then comes
    // at once, whatever the time.
    if (drawn_ && ns - lastDrawNs_ < 200'000'000 && done < total_)
        return;
    lastDrawNs_ = ns;
    constexpr int barWidth = 30;
    // The cast rounds down: 50 of 200 frames gives 7.5, so 7 marks; all 30 appear only when done
    // reaches total_.
    const int filled = static_cast<int>(static_cast<double>(done) / static_cast<double>(total_) * barWidth);
    char bar[barWidth + 1];
    for (int i = 0; i < barWidth; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[barWidth] = '\0';
    char line[160];
    const int length = std::snprintf(line, sizeof line, "\rflyby-record [%s] %llu/%llu frames", bar,
                                     static_cast<unsigned long long>(done), static_cast<unsigned long long>(total_));
    // snprintf returns the length it wanted, which may exceed the buffer; the cap leaves out the
    // terminating null.
    if (length > 0 && writeAll(STDERR_FILENO, line, std::min(static_cast<std::size_t>(length), sizeof line - 1)) == 0)
        drawn_ = true;
}

void ProgressBar::clear()
{
    // A hidden bar never sets drawn_, so no escape sequence reaches standard error for it.
    if (!drawn_)
        return;
    // Nothing more can be done about a terminal that went away.
    writeAll(STDERR_FILENO, std::string_view("\r\033[K"));
    drawn_ = false;
}

}  // namespace flyby::recorder
