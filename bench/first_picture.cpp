// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// first_picture [--window-id] PROGRAM [ARGS...]: launches PROGRAM and
// prints, in milliseconds from the launch, when the X server mapped its
// window and when the first picture was drawn in it, both as the server's
// events tell (a map notification, then the first damage report); then ends
// the program with SIGTERM. With --window-id, it makes a 640x400 window
// itself and hands it over as the program's last argument, as xscreensaver
// does, and only the first picture is timed. Nothing is printed when no
// picture came within 30 seconds (status 1).

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

pid_t launch(std::vector<char*> arguments)
{
    arguments.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    return pid;
}

// Damage is asked for on every new window at once, and some are gone by
// then or cannot be drawn in (InputOnly): Xlib's default handler would end
// the watch, and leave the program running, on such a window's error.
int ignoreError(Display*, XErrorEvent*) { return 0; }

Window givenWindow(Display* display)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 640, 400, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XEvent event;
    do
        XWindowEvent(display, window, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    return window;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool given = argc > 1 && std::strcmp(argv[1], "--window-id") == 0;
    if (argc < (given ? 3 : 2)) {
        std::fprintf(stderr, "usage: first_picture [--window-id] PROGRAM [ARGS...]\n");
        return 64;
    }
    Display* display = XOpenDisplay(nullptr);
    int damageEvent = 0;
    int damageError = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "first_picture: no X display with the DAMAGE extension\n");
        return 69;
    }
    XSetErrorHandler(ignoreError);
    std::vector<char*> arguments(argv + (given ? 2 : 1), argv + argc);
    std::string id;
    Window watched = 0;
    if (given) {
        watched = givenWindow(display);
        const Damage damage = XDamageCreate(display, watched, XDamageReportNonEmpty);
        XSync(display, False);
        while (XPending(display) != 0) {  // what the map itself drew is not the program's
            XEvent event;
            XNextEvent(display, &event);
        }
        XDamageSubtract(display, damage, None, None);
        id = std::to_string(watched);
        arguments.push_back(id.data());
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = launch(arguments);
    // Every new top-level window is watched (SDL makes short-lived ones of
    // its own to probe OpenGL); the program's window is the one it maps.
    // Damage may be told before the map is read, so each window's first is kept.
    std::map<Window, double> firstDamage;
    double mapped = given ? 0 : -1;
    double pictured = -1;
    while (pictured < 0 && msSince(start) < 30000) {
        if (XPending(display) == 0) {
            usleep(100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && !given) {
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && watched == 0 && !event.xmap.override_redirect) {
            watched = event.xmap.window;
            mapped = msSince(start);
        } else if (event.type == damageEvent + XDamageNotify) {
            firstDamage.emplace(reinterpret_cast<XDamageNotifyEvent&>(event).drawable, msSince(start));
        }
        if (const auto found = firstDamage.find(watched); watched != 0 && found != firstDamage.end())
            pictured = found->second;
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (pictured < 0) {
        std::fprintf(stderr, "first_picture: no picture within 30 s\n");
        return 1;
    }
    std::printf("%.1f %.1f\n", mapped, pictured);
    return 0;
}
