// Xlib keeps its error handlers per process, and SDL loads the same libX11
// that this file links, so the handlers set here are the ones SDL's
// connection calls. They run inside Xlib: they only set flags, or write and
// exit at once.

#include "displays/window/window_x11.hpp"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "system/system_calls.hpp"

namespace flyby::window::x11 {

namespace {

constexpr int exitUnavailable = 69;  // EX_UNAVAILABLE

const char* programName = "flyby";
volatile std::sig_atomic_t watchedGone = 0;
XID watched = 0;
Display* connection = nullptr;  // SDL's, once a window is open
unsigned long protocolErrorCount = 0;

int onProtocolError(Display*, XErrorEvent* error)
{
    ++protocolErrorCount;
    if (watched != 0 && error->resourceid == watched &&
        (error->error_code == BadWindow || error->error_code == BadDrawable))
        watchedGone = 1;
    return 0;
}

int onConnectionLost(Display*)
{
    // Xlib ends the process when this returns; the message and the status
    // are ours instead.
    writeAll(STDERR_FILENO, programName);
    writeAll(STDERR_FILENO, ": the display went away (the connection to the X server is lost)\n");
    _exit(exitUnavailable);
}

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

}  // namespace

void replaceErrorHandlers(const char* program)
{
    programName = program;
    XSetErrorHandler(onProtocolError);
    XSetIOErrorHandler(onConnectionLost);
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

void noteConnection(SDL_Window* window) { connection = displayOf(window, nullptr); }

void watchForeignWindow(SDL_Window* window)
{
    Window id = 0;
    Display* display = displayOf(window, &id);
    connection = display;
    if (display == nullptr)
        return;
    watched = id;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    XSelectInput(display, id, StructureNotifyMask | ExposureMask);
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
    XFlush(connection);
    if (XEventsQueued(connection, QueuedAlready) > 0)
        return Input::arrived;  // read already, along with a reply
    pollfd readable{ConnectionNumber(connection), POLLIN, 0};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timespec pause{static_cast<time_t>(seconds.count()), static_cast<long>((timeout - seconds).count())};
    // A signal ends it early, as the caller wants.
    return ::ppoll(&readable, 1, &pause, nullptr) > 0 ? Input::arrived : Input::quiet;
}

unsigned long protocolErrors() { return protocolErrorCount; }

}  // namespace flyby::window::x11
