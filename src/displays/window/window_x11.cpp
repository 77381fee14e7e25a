// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Xlib keeps its error handlers per process, and SDL loads the same libX11
// that this file links, so the handlers set here are the ones SDL's
// connection calls. They run inside Xlib: they only set flags, or write and
// exit at once.

#include "displays/window/window_x11.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "system/system_calls.hpp"

namespace flyby::window::x11 {

namespace {

constexpr int exitUnavailable = 69;  // EX_UNAVAILABLE

const char* programName = "flyby";
volatile std::sig_atomic_t watchedGone = 0;
XID watched = 0;
Display* connection = nullptr;  // SDL's, once a window is open
unsigned long flushedBefore = 0;  // the request after those the last flush sent
unsigned long protocolErrorCount = 0;

int onProtocolError(Display*, XErrorEvent* error)
{
    ++protocolErrorCount;
    if (watched != 0 && error->resourceid == watched &&
        (error->error_code == BadWindow || error->error_code == BadDrawable))
        watchedGone = 1;
    return 0;
}

// Xlib ends the process when this returns; the message and the status
// are ours instead.
int onConnectionLost(Display*) { endDisplayGone("X server"); }

Display* displayOf(SDL_Window* window, Window* id)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    if (id != nullptr)
        *id = info.info.x11.window;
    return info.info.x11.display;
}

// The 32-bit items (at most `most`) of the property `name` of `window` when
// it is of `type`; none when it is not, or the window is gone.
std::vector<unsigned long> propertyItems(Display* display, Window window, Atom name, Atom type, long most)
{
    Atom typeFound = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, name, 0, most, False, type, &typeFound, &format, &count, &left, &data) ==
            Success &&
        typeFound == type && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* first = reinterpret_cast<const unsigned long*>(data);
        items.assign(first, first + count);
    }
    if (data != nullptr)
        XFree(data);
    return items;
}

// Whether a window manager runs that takes EWMH's full-screen state: its
// check window names itself (a manager that has ended leaves a stale one),
// and the root's _NET_SUPPORTED lists the state.
bool managerTakesFullscreen(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (check == None || supported == None || fullscreen == None)
        return false;
    const std::vector<unsigned long> manager = propertyItems(display, root, check, XA_WINDOW, 1);
    if (manager.empty() || propertyItems(display, manager[0], check, XA_WINDOW, 1) != manager)
        return false;
    const std::vector<unsigned long> states = propertyItems(display, root, supported, XA_ATOM, 4096);
    return std::find(states.begin(), states.end(), fullscreen) != states.end();
}

}  // namespace

void replaceErrorHandlers(const char* program)
{
    programName = program;
    XSetErrorHandler(onProtocolError);
    XSetIOErrorHandler(onConnectionLost);
}

void preferPseudoColour()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0' || std::getenv("SDL_VIDEO_X11_WINDOW_VISUALID") != nullptr)
        return;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    XVisualInfo info{};
    const int screen = DefaultScreen(display);
    if (DefaultDepth(display, screen) == 8 && XMatchVisualInfo(display, screen, 8, PseudoColor, &info) != 0) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", info.visualid);
        setenv("SDL_VIDEO_X11_WINDOW_VISUALID", id, 0);
    }
    XCloseDisplay(display);
}

std::uint64_t rootWindow()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    const Window root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
}

void watchWindow(SDL_Window* window)
{
    // SDL selects structure events on its own windows, but passes the
    // window's destruction on only as an X event of its own.
    Window id = 0;
    connection = displayOf(window, &id);
    flushedBefore = 0;
    if (connection == nullptr)
        return;
    watched = id;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

GivenWindow watchForeignWindow(SDL_Window* window)
{
    watchWindow(window);
    if (connection == nullptr)
        return GivenWindow::drawable;
    XSelectInput(connection, watched, StructureNotifyMask | ExposureMask);
    XWindowAttributes attributes{};
    const bool answered = XGetWindowAttributes(connection, watched, &attributes) != 0;
    XSync(connection, False);
    if (!answered || watchedGone != 0)
        return GivenWindow::gone;
    return attributes.c_class == InputOnly ? GivenWindow::inputOnly : GivenWindow::drawable;
}

void carryOutFullscreen(SDL_Window* window, SDL_Rect& windowed)
{
    const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    Window id = 0;
    Display* display = displayOf(window, &id);
    if (display == nullptr || (!fullscreen && windowed.w == 0) || managerTakesFullscreen(display))
        return;
    SDL_Rect place = windowed;
    if (fullscreen) {
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &place) != 0)
            return;
        XWindowAttributes now{};
        Window child = 0;
        if (windowed.w == 0 && XGetWindowAttributes(display, id, &now) != 0 &&
            XTranslateCoordinates(display, id, now.root, 0, 0, &windowed.x, &windowed.y, &child) != 0) {
            windowed.w = now.width;
            windowed.h = now.height;
        }
    } else {
        windowed = {};
    }
    XMoveResizeWindow(display, id, place.x, place.y, static_cast<unsigned>(place.w), static_cast<unsigned>(place.h));
    XRaiseWindow(display, id);
    XSync(display, False);
}

void noteEvent(const SDL_SysWMmsg& message)
{
    if (message.subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& event = message.msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == watched)
        watchedGone = 1;
}

bool watchedWindowGone() { return watchedGone != 0; }

void settle()
{
    if (connection != nullptr)
        XSync(connection, False);
}

}  // namespace flyby::window::x11

namespace flyby::window::x11 {

Input waitForInput(std::chrono::nanoseconds timeout)
{
    if (connection == nullptr)
        return Input::noConnection;
    // Xlib's flush also reads the connection, two calls into the kernel
    // that find nothing a frame; a request made since the last one is what
    // calls for it.
    if (NextRequest(connection) != flushedBefore) {
        XFlush(connection);
        flushedBefore = NextRequest(connection);
    }
    if (XEventsQueued(connection, QueuedAlready) > 0)
        return Input::arrived;  // read already, along with a reply
    pollfd readable{ConnectionNumber(connection), POLLIN, 0};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timespec pause{static_cast<time_t>(seconds.count()), static_cast<long>((timeout - seconds).count())};
    // A signal ends it early, as the caller wants.
    return ::ppoll(&readable, 1, &pause, nullptr) > 0 ? Input::arrived : Input::quiet;
}

unsigned long protocolErrors() { return protocolErrorCount; }

void endDisplayGone(const char* server)
{
    // Also from inside Xlib: no allocation, nothing buffered.
    writeAll(STDERR_FILENO, programName);
    writeAll(STDERR_FILENO, ": the display went away (the connection to the ");
    writeAll(STDERR_FILENO, server);
    writeAll(STDERR_FILENO, " is lost)\n");
    _exit(exitUnavailable);
}

std::string visualText(SDL_Window* window)
{
    Window id = 0;
    Display* display = displayOf(window, &id);
    XWindowAttributes attributes{};
    if (display == nullptr || XGetWindowAttributes(display, id, &attributes) == 0 || attributes.visual == nullptr)
        return {};
    constexpr const char* classes[] = {"StaticGray", "GrayScale", "StaticColor", "PseudoColor", "TrueColor",
                                       "DirectColor"};
    const int visualClass = attributes.visual->c_class;
    char text[96];
    std::snprintf(text, sizeof text, "0x%lx (%s, depth %d)", XVisualIDFromVisual(attributes.visual),
                  visualClass >= 0 && visualClass < 6 ? classes[visualClass] : "unknown class", attributes.depth);
    return text;
}

}  // namespace flyby::window::x11
