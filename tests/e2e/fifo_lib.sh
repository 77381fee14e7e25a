# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the recorder's end-to-end tests that write to a FIFO.

# wait_for_fifo_reader PID: true once the process is seen blocked opening a
# FIFO that has no reader (the kernel calls the wait wait_for_partner,
# fifo_open on older ones), false after 10 s.
wait_for_fifo_reader() {
    local _
    for _ in $(seq 1 500); do
        grep -q 'partner\|fifo' "/proc/$1/wchan" 2>/dev/null && return 0
        sleep 0.02
    done
    return 1
}
