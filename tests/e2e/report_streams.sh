#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The run-time error report is the console's text, and the console's text
# goes to standard output, as the old program wrote it: from the window (a
# copy beside its text layer), from the terminal (the terminal is standard
# output) and from the recorder, unless the recorder's standard output
# carries the recording or the trace; then to standard error. Nothing else
# is written to the other stream. Input is an empty file, so no prompt waits.
source "$(dirname "$0")/window_lib.sh"
require_tools script
record="${FLYBY_RECORD_BIN:?}/flyby-record"
message='計算結果がオーバーフローしました(ERR=6)'
input=$work/empty
: >"$input"

# expect_report LABEL STREAM OTHER STATUS: the report is in STREAM (a file)
# and not in OTHER, and the status was 6.
expect_report() {
    local label=$1 stream=$2 other=$3 status=$4
    [ "$status" = 6 ] || fail "$label: status $status, want 6"
    { grep -q "$message" "$stream" && grep -q '^module=FLYBY    at address ' "$stream"; } ||
        fail "$label: the report is not on $(basename "$stream"): $(head -c 300 "$stream")"
    ! grep -q "ERR=" "$other" || fail "$label: the report is on $(basename "$other") too"
}

# The window, under Xvfb.
start_xvfb
status=0
env -u WAYLAND_DISPLAY FLYBY_DISPLAY=window FLYBY_CLOCK=12:34:56 "$flyby" -- 1E39 \
    <"$input" >"$work/window.stdout" 2>"$work/window.stderr" || status=$?
expect_report window "$work/window.stdout" "$work/window.stderr" "$status"
[ ! -s "$work/window.stderr" ] || fail "window: standard error holds $(head -c 300 "$work/window.stderr")"

# The terminal: standard output a pseudo-terminal of script(1), whose
# typescript is all that reached it; standard error a file.
command -v script >/dev/null || { fail "script (util-linux) is not installed"; finish; }
status=0
# shellcheck disable=SC2016 # expanded by the shell script starts
TERM=xterm-256color FLYBY_BIN_FLYBY=$flyby INPUT_FILE=$input STDERR_FILE=$work/terminal.stderr \
    script -qec 'env -u DISPLAY -u WAYLAND_DISPLAY FLYBY_DISPLAY=terminal FLYBY_CLOCK=12:34:56 \
        "$FLYBY_BIN_FLYBY" -- 1E39 <"$INPUT_FILE" 2>"$STDERR_FILE"' /dev/null \
    >"$work/terminal.stdout" </dev/null || status=$?
expect_report terminal "$work/terminal.stdout" "$work/terminal.stderr" "$status"
[ ! -s "$work/terminal.stderr" ] || fail "terminal: standard error holds $(head -c 300 "$work/terminal.stderr")"

# The recorder: standard output unless it carries the recording or the trace.
cd "$work" || exit 1
while read -r stdout_holds args; do
    read -ra words <<<"$args"
    status=0
    "$record" "${words[@]}" -- 1E39 >"$work/record.stdout" 2>"$work/record.stderr" <"$input" || status=$?
    if [ "$stdout_holds" = report ]; then
        expect_report "flyby-record $args" "$work/record.stdout" "$work/record.stderr" "$status"
        [ ! -s "$work/record.stderr" ] || fail "flyby-record $args: standard error holds $(head -c 300 "$work/record.stderr")"
    else
        expect_report "flyby-record $args" "$work/record.stderr" "$work/record.stdout" "$status"
    fi
done <<'CASES'
report --out x.gif
data --out -
data --out x.gif --trace -
CASES
[ ! -e "$work/x.gif" ] || fail "flyby-record left x.gif after the error"

finish
