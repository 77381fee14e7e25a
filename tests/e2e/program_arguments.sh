#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# flyby --help and --version (and the other programs' --version, with the
# licence's name) print and exit 0,
# only when alone; every other text is the animation's command line as
# before: the window shows the recorder's first frame of that same text.
source "$(dirname "$0")/window_lib.sh"
require_tools man
record="${FLYBY_RECORD_BIN:?}/flyby-record"
version=${FLYBY_VERSION:?}

# expect_output STATUS WANT_OUT COMMAND...: the status and standard output;
# nothing on standard error.
expect_output() {
    local want_status=$1 want_out=$2 got_status=0
    shift 2
    "$@" >"$work/out" 2>"$work/err" </dev/null || got_status=$?
    [ "$got_status" = "$want_status" ] || fail "$*: status $got_status, want $want_status"
    [ "$(cat "$work/out")" = "$want_out" ] || fail "$*: printed '$(head -c 200 "$work/out")', want '$want_out'"
    [ ! -s "$work/err" ] || fail "$*: wrote to standard error: $(head -c 200 "$work/err")"
}

licence="Licence: MIT"
expect_output 0 "flyby $version"$'\n'"$licence" "$flyby" --version
expect_output 0 "flyby-record $version"$'\n'"$licence" "$record" --version
expect_output 0 "flyby-saver $version"$'\n'"$licence" "$FLYBY_BIN/flyby-saver" --version

# The help needs no display and no good settings; it says what flyby is,
# the keys, every variable and where the manual is.
help_status=0
env -u DISPLAY -u WAYLAND_DISPLAY FLYBY_COLOURS=3 "$flyby" --help >"$work/help" 2>"$work/err" </dev/null ||
    help_status=$?
{ [ "$help_status" = 0 ] && [ ! -s "$work/err" ]; } || fail "--help: status $help_status, $(cat "$work/err")"
for want in "^Usage: flyby \[TEXT\.\.\.\]" "line figure" "any key" "Shift, Ctrl, Alt" "Alt+Enter" \
    FLYBY_DISPLAY FLYBY_COLOURS FLYBY_SCALE "FLYBY_FULLSCREEN=1|0" FLYBY_FRAME_MS FLYBY_PASS_US FLYBY_CLOCK \
    FLYBY_TERMINAL_GRAPHICS NO_COLOR "64 for a bad setting" "69 when" "74 when" "128+N" "man 6 flyby"; do
    grep -q -- "$want" "$work/help" || fail "--help does not say '$want'"
done

# The manual page tells of every variable the help lists.
page="$(dirname "$0")/../../man/flyby.6.in"
for variable in $(grep -Eo '^  [A-Z_]+=' "$work/help" | tr -d ' ='); do
    grep -q "^\.B[IR]* $variable\b" "$page" || fail "flyby(6) does not tell of $variable"
done

# Output that cannot be written is a failure, not a silent success.
status=0
"$flyby" --version >/dev/full 2>"$work/err" || status=$?
{ [ "$status" = 74 ] && grep -q "^flyby: " "$work/err"; } || fail "--version to /dev/full: status $status, $(cat "$work/err")"

# Texts that stay the animation's: in the window, the first frame of each is
# the recorder's first frame of the same text.
start_xvfb
clock=01:02:03.45
while IFS= read -r text; do
    read -ra words <<<"$text"
    { "$record" --clock "$clock" --frames 1 --out "$work/ref.png" -- "${words[@]}" &&
        convert "$work/ref-0001.png" -depth 8 "ppm:$work/ref.ppm"; } ||
        { fail "'$text': no reference frame"; continue; }
    start_flyby FLYBY_CLOCK="$clock" FLYBY_SCALE=1 FLYBY_FRAME_MS=60000 -- "${words[@]}"
    w=$(window_of_flyby) || true
    if [ -z "$w" ]; then
        fail "flyby $text: no window: $(head -c 300 "$work/err")"
        kill_flyby
        continue
    fi
    # shellcheck disable=SC2016 # expanded by eval, each time it polls
    poll 30 eval 'screenshot "$w" "$work/shot.ppm" && ppm_check same "$work/shot.ppm" "$work/ref.ppm" 1 0 0 >"$work/why" 2>&1' ||
        fail "flyby $text: the window differs from the recorder's first frame: $(cat "$work/why")"
    kill_flyby
done <<'TEXTS'
-
-200
--5
--HELP
-- help
--help now
--version --version
TEXTS

finish
