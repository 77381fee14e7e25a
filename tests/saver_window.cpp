// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// saver_window WIDTH HEIGHT [input-only]: a window for flyby-saver to draw
// into, as xscreensaver makes one (or, with input-only, an InputOnly window,
// which nothing can be drawn in). It holds the window's button presses (so
// a hack that asks for them too fails), prints the window's id, then obeys one
// command a line on standard input, answering "ok" to each:
//   size W H   resize the window
//   cover      map another window over it
//   uncover    take that window away (the picture is exposed again)
//   destroy    destroy the window
// It ends at the end of its input.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

Window makeWindow(Display* display, int width, int height, unsigned long background, bool overrideRedirect,
                  bool inputOnly = false)
{
    XSetWindowAttributes attributes{};
    attributes.background_pixel = background;
    attributes.override_redirect = overrideRedirect ? True : False;
    // An InputOnly window has no background, and its depth is 0.
    const Window window = XCreateWindow(
        display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
        inputOnly ? 0 : CopyFromParent, inputOnly ? InputOnly : InputOutput, CopyFromParent,
        inputOnly ? CWOverrideRedirect : CWBackPixel | CWOverrideRedirect, &attributes);
    XSelectInput(display, window, StructureNotifyMask | ButtonPressMask);
    XMapRaised(display, window);
    XEvent event;
    do
        XWindowEvent(display, window, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    return window;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool inputOnly = argc == 4 && std::strcmp(argv[3], "input-only") == 0;
    if (argc != 3 && !inputOnly) {
        std::fprintf(stderr, "usage: saver_window WIDTH HEIGHT [input-only]\n");
        return 64;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "saver_window: cannot open the display\n");
        return 69;
    }
    const unsigned long grey = 0x404040;  // not the letterbox's black
    const Window window = makeWindow(display, std::atoi(argv[1]), std::atoi(argv[2]), grey, true, inputOnly);
    std::printf("0x%lx\n", window);
    std::fflush(stdout);

    Window cover = 0;
    char line[128];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        int width = 0;
        int height = 0;
        if (std::sscanf(line, "size %d %d", &width, &height) == 2) {
            XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        } else if (std::strncmp(line, "cover", 5) == 0 && cover == 0) {
            XWindowAttributes attributes;
            XGetWindowAttributes(display, window, &attributes);
            cover = makeWindow(display, attributes.width, attributes.height, 0xFFFFFF, true);
        } else if (std::strncmp(line, "uncover", 7) == 0 && cover != 0) {
            XDestroyWindow(display, cover);
            cover = 0;
        } else if (std::strncmp(line, "destroy", 7) == 0) {
            XDestroyWindow(display, window);
        }
        XSync(display, False);
        std::printf("ok\n");
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
