// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The terminal taken over and put back: raw modes, the alternate screen and
// the hidden cursor, and the signal handlers that keep them right (put back
// on a terminating signal and while stopped, taken again when continued;
// a resize noted). One terminal a process: the state is the process's, as
// the signals are. POSIX termios and signals only; no terminfo.

namespace flyby::terminal {

// Reads the modes of the terminal on fd and prepares the raw ones (no echo,
// no line editing, no signal keys, no flow control). False when they cannot
// be read.
bool saveModes(int fd);

// Installs the signal handlers: terminating signals, SIGTSTP (unless the
// shell ignores it, having no job control), SIGCONT and SIGWINCH. Done
// before the terminal is taken, so no moment leaves it taken and unguarded.
void guardModes();

// Raw modes, the alternate screen, the cursor hidden. Keys typed before
// stay for the program. False when the modes cannot be set.
bool takeTerminal();

// Puts the modes and screen back, if they are taken. Async-signal-safe.
void restoreTerminal();

// Puts the terminal back for good and removes the handlers.
void releaseTerminal();

// Leaves the alternate screen for the main one, keeping the raw modes, so
// what is written next stays after the end.
void leaveAlternateScreen();

// The terminal is in our modes now (not while stopped, nor when continued
// in the background).
bool terminalTaken();
bool onAlternateScreen();

// True once after each SIGWINCH.
bool takeResized();

// Takes the terminal again when it is not ours and the job is in the
// foreground now: after SIGCONT, and after `fg` of a job that was
// continued in the background, which sends no signal. True once after
// each SIGCONT and after each taking: the terminal may have changed
// meanwhile.
bool retakeIfForeground();

}  // namespace flyby::terminal
