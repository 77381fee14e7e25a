// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// What the window display asks of Xlib itself, on SDL's own X connection:
// the events SDL does not ask for on a window it was given, the end of a
// window destroyed by another client, full screen where no window manager
// carries it out, error handlers that no library's default decides the exit
// of, and the root window's id. Depends on SDL2's syswm header and libX11;
// does nothing under Wayland.

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace flyby::window::x11 {

// Replaces Xlib's handlers, process-wide: a lost connection to the X server
// writes one line naming `program` and exits with 69; a protocol error about
// the watched window marks it gone; other protocol errors are left unanswered,
// as the request that caused them has already failed.
void replaceErrorHandlers(const char* program);

// Before SDL makes a window on $DISPLAY: where the default depth is 8
// bits, has SDL make it with the PseudoColor visual
// (SDL_VIDEO_X11_WINDOW_VISUALID), whose colormap holds the picture's 16
// colours exactly, not with the TrueColor one it would take, which has
// three bits a colour or fewer.
void preferPseudoColour();

// The root window of the default screen of $DISPLAY; 0 when none answers.
std::uint64_t rootWindow();

// Watches `window`, one SDL made, for its end: another client (a session
// manager, `xdotool windowclose`) may destroy it. Notes SDL's connection,
// that of `window`, for settle().
void watchWindow(SDL_Window* window);

// A window SDL was given: one to draw in, one that is gone, or an InputOnly
// window, in which nothing can be drawn.
enum class GivenWindow { drawable, gone, inputOnly };

// Asks, on SDL's connection, for the structure and expose events of a window
// SDL was given (SDL selects none there; button presses, which the window's
// owner may hold, are never asked for), and watches it for its end.
GivenWindow watchForeignWindow(SDL_Window* window);

// SDL asks the window manager for full screen and for its end. Where none
// runs that takes the request (a bare X session, a kiosk), nobody would
// carry it out: here the window is moved over the whole display as it
// goes full screen, its place before kept in `windowed`, and put back there
// as it leaves. Call after each change of the mode (SDL's flag tells
// which); a window that is not full screen and has no place kept stays.
void carryOutFullscreen(SDL_Window* window, SDL_Rect& windowed);

// Notes the end of the watched window among the X events SDL passes on.
void noteEvent(const SDL_SysWMmsg& message);

// The watched window was destroyed.
bool watchedWindowGone();

// Waits until the X server has answered every request sent so far, so that
// the errors they cause reach the handlers above while they are in place.
void settle();

}  // namespace flyby::window::x11

namespace flyby::window::x11 {

enum class Input { noConnection, arrived, quiet };

// Sleeps until SDL's X connection has something to read, `timeout` has
// passed or a signal arrives, with the requests made so far sent. Gives
// `arrived` when events wait to be read, `quiet` when none came, and
// `noConnection` at once when SDL has no X connection (under Wayland).
// One poll() of the connection, where SDL's own wait reads it several times.
Input waitForInput(std::chrono::nanoseconds timeout);

// The protocol errors the handler has seen so far, to tell whether a
// request failed.
unsigned long protocolErrors();

// Writes that the display went away, the connection to `server` (the X
// server, the Wayland compositor) lost, and ends the process with 69, as a
// lost connection of Xlib's does.
[[noreturn]] void endDisplayGone(const char* server);

// The X visual of `window`, for a message: its id, class and depth, as
// "0x21 (PseudoColor, depth 8)"; empty when SDL draws it elsewhere.
std::string visualText(SDL_Window* window);

}  // namespace flyby::window::x11
