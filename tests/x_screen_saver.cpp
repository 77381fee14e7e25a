// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// x_screen_saver SECONDS: sets the X server's own screen saver as
// `xset s SECONDS s noblank` does: it starts after SECONDS without input,
// and draws rather than blanks the screen. For the tests, where xset is not
// installed.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    char* end = nullptr;
    const long seconds = argc == 2 ? std::strtol(argv[1], &end, 10) : -1;
    if (argc != 2 || *end != '\0' || seconds < 0 || seconds > 32767) {
        std::fprintf(stderr, "usage: x_screen_saver SECONDS\n");
        return 64;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x_screen_saver: cannot open the display\n");
        return 69;
    }
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
    XSetScreenSaver(display, static_cast<int>(seconds), interval, DontPreferBlanking, exposures);
    XCloseDisplay(display);  // flushes the request
    return 0;
}
