#pragma once
// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// flyby-saver --outputs: every output of the desktop covered, one process
// a window (the window display keeps one window a process). Depends on the
// saver's options and the window display's watch of the outputs.

#include "programs/saver_options.hpp"

namespace flyby::saver {

// Covers each output with a flyby-saver of its own, started afresh from
// this program's file, until one of them ends or a signal comes; gives the
// status to exit with (the first ended process's, 128 + a signal that ended
// it, 0 after a signal to this one; 69 when no display can be watched or
// no process started).
int runOnOutputs(const Options& options);

}  // namespace flyby::saver
