// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Signals as the program sees them. SIGINT is Ctrl+C: a normal end at the
// next key test. SIGTERM, SIGHUP and SIGQUIT end the run: the run's next
// step ends with 128 + the signal, and the display puts its device back.
// The handlers set flags, which the run reads, and start the deadline
// that ends a run that cannot read them in time.

namespace flyby::signals {

// Installs flag-setting handlers for SIGINT, SIGTERM, SIGHUP and SIGQUIT.
// When restoreNow is given, a terminating signal also runs it inside the
// handler (it must be async-signal-safe) and then re-raises the signal with
// its default action, so even a process stuck in a long computation ends
// with the device put back; the deadline (endWithinAfterSignal) runs it
// too before it ends the process.
void install(void (*restoreNow)() = nullptr);

// True once for each SIGINT received since the last call.
bool takeInterrupt();

// Whether a SIGINT waits to be taken; a wait ends early for it.
bool interruptPending();

// Ctrl+C typed on a display's own keyboard, taken as SIGINT would be.
void requestInterrupt();

// After SIGINT or a terminating signal, ends the process within `graceMs`
// even when the run cannot take its next step (a display server that
// stopped answering, a terminal whose output is blocked): a timer started
// in the handler of the first such signal exits with `status`, or when
// `status` is negative with 128 + the terminating signal, or after SIGINT
// alone with what Ctrl+C ends the run with (setInterruptStatus). Before
// that exit the restore given to install() runs, itself given
// restoreGraceMs more. The run's own end, when it comes first, is
// unaffected.
inline constexpr int restoreGraceMs = 100;
void endWithinAfterSignal(int graceMs, int status = -1);

// The run has ended with `status`: putting the device back gets the same
// deadline, from now (a terminal that takes no more output, a display
// server that stopped), and ends the process with `status` if it is held.
// Nothing when no deadline was asked for.
void endWithinAfterRun(int status);

// What the run ends with after Ctrl+C, for SIGINT's deadline: 0 (a normal
// end) unless set, a run-time error's number once its report is shown.
void setInterruptStatus(int status);

// The terminating signal received, or 0.
int terminationSignal();
// The exit status it asks for, 128 + the signal; 0 when none came.
inline int terminationStatus() { return terminationSignal() != 0 ? 128 + terminationSignal() : 0; }

// "SIGTERM", "SIGHUP", "SIGQUIT", "SIGINT", else "a signal": for messages.
const char* name(int number);

// Whether a SIGINT or a terminating signal is waiting to be seen.
bool pending();

// For tests: forget what has been received.
void reset();

}  // namespace flyby::signals
