// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// frame_count WINDOW SECONDS [area]: counts the pictures drawn in an X
// window over SECONDS, from the X server's DAMAGE reports, and prints
// "FRAMES FPS"; with "area", each drawing request's own rectangle is
// reported, and the mean pixels drawn a frame follow.
// WINDOW is a window id (decimal or 0x hex) or "root". A picture is a burst
// of damage: reports less than 4 ms apart belong to one frame (a frame is
// drawn in well under a millisecond, and frames at 60 a second are 16.7 ms
// apart), so a hack that draws a frame in many requests counts once.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto burstGap = std::chrono::milliseconds{4};

}  // namespace

int main(int argc, char** argv)
{
    const bool area = argc == 4 && std::strcmp(argv[3], "area") == 0;
    if (argc != 3 && !area) {
        std::fprintf(stderr, "usage: frame_count WINDOW|root SECONDS [area]\n");
        return 64;
    }
    Display* display = XOpenDisplay(nullptr);
    int damageEvent = 0;
    int damageError = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "frame_count: no X display with the DAMAGE extension\n");
        return 69;
    }
    const Window window = std::strcmp(argv[1], "root") == 0 ? DefaultRootWindow(display)
                                                            : static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const double seconds = std::atof(argv[2]);
    const Damage damage = XDamageCreate(display, window, area ? XDamageReportRawRectangles : XDamageReportNonEmpty);
    XSync(display, False);
    // A new damage object reports the whole window at once, as if drawn:
    // that is no frame, and its area would swell the pixels counted.
    while (XPending(display) != 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
    if (!area)
        XDamageSubtract(display, damage, None, None);

    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Clock::time_point last{};
    long frames = 0;
    double pixels = 0;
    for (;;) {
        while (XPending(display) != 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damageEvent + XDamageNotify)
                continue;
            if (area)
                pixels += static_cast<double>(reinterpret_cast<const XDamageNotifyEvent&>(event).area.width) *
                          reinterpret_cast<const XDamageNotifyEvent&>(event).area.height;
            else
                XDamageSubtract(display, damage, None, None);
            const Clock::time_point now = Clock::now();
            if (frames == 0 || now - last > burstGap)
                ++frames;
            last = now;
        }
        const Clock::time_point now = Clock::now();
        if (now >= end)
            break;
        pollfd readable{ConnectionNumber(display), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        poll(&readable, 1, static_cast<int>(left) + 1);
    }
    if (area)
        std::printf("%ld %.1f %.0f\n", frames, static_cast<double>(frames) / seconds,
                    frames > 0 ? pixels / static_cast<double>(frames) : 0.0);
    else
        std::printf("%ld %.1f\n", frames, static_cast<double>(frames) / seconds);
    XCloseDisplay(display);
    return 0;
}
