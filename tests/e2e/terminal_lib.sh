# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the terminal tests: a private tmux server with one pane of a
# fixed size running a plain shell, and a wrapper that runs flyby in it and
# records what is needed afterwards. Sourced, not run.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/skip_lib.sh"
require_tools tmux

set -u
: "${FLYBY_BIN:?FLYBY_BIN must name the directory of the flyby binary}"

# tmux writes UTF-8 only under a UTF-8 locale.
export LC_ALL=C.UTF-8
W=$(mktemp -d)
SOCKET="flyby-$$-$RANDOM"
# The server's socket in the test's own folder.
export TMUX_TMPDIR=$W
tm() { tmux -L "$SOCKET" "$@"; }
cleanup() {
    tm kill-server 2>/dev/null
    rm -rf "$W"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "---- pane:" >&2
    tm capture-pane -p -t t >&2 2>/dev/null
    exit 1
}

# wait_for SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
    local limit=$(($1 * 10)) i=0
    shift
    while ! "$@"; do
        i=$((i + 1))
        [ "$i" -ge "$limit" ] && return 1
        sleep 0.1
    done
}

# run.sh NAME [ARGS...] runs flyby with its settings from the environment,
# standard input from $RUN_STDIN when set, and leaves in $W: NAME.pid,
# NAME.status (written last), NAME.before / NAME.after (stty -a) and
# NAME.leftover (bytes the shell would have read after the end).
cat >"$W/run.sh" <<'RUN'
name=$1
shift
cd "$(dirname "$0")"
stty -a >"$name.before"
export FLYBY_DISPLAY=terminal FLYBY_CLOCK=${FLYBY_CLOCK:-12:34:56}
if [ -n "${RUN_STDIN:-}" ]; then
    sh -c 'echo $$ >"$0.pid"; exec "$@"' "$name" "$FLYBY_BIN/flyby" "$@" <"$RUN_STDIN"
else
    sh -c 'echo $$ >"$0.pid"; exec "$@"' "$name" "$FLYBY_BIN/flyby" "$@"
fi
echo $? >"$name.status.part"
stty -a >"$name.after"
left=
while IFS= read -r -s -t 0.5 -n 1 -d '' ch; do left+=$ch; done
printf '%s' "$left" >"$name.leftover"
mv "$name.status.part" "$name.status"
RUN

# start_pane COLUMNS ROWS
start_pane() {
    local term=tmux-256color
    infocmp "$term" >/dev/null 2>&1 || term=screen-256color
    tm -f /dev/null new-session -d -x "$1" -y "$2" -s t \
        "env TERM=$term PS1='$ ' FLYBY_BIN='$FLYBY_BIN' bash --norc --noprofile" \; \
        set -g status off \; set -g window-size manual ||
        fail "tmux cannot start"
    wait_for 10 prompt_shown || fail "no shell prompt"
}

pane() { tm capture-pane -p -t t; }
prompt_shown() { pane | grep -q '^\$ *$'; }
pane_size() { tm display -p -t t '#{pane_width} #{pane_height}'; }

# type_line TEXT: types a command into the pane's shell.
type_line() { tm send-keys -t t -l "$1" && tm send-keys -t t Enter; }

# Braille patterns are U+2801..U+28FF: E2 A0..A3 xx in UTF-8.
has_braille() { pane | LC_ALL=C grep -q $'\xe2[\xa0-\xa3]'; }
finished() { [ -f "$W/$1.status" ]; }
status_of() { cat "$W/$1.status"; }
running() { [ -f "$W/$1.pid" ] && kill -0 "$(cat "$W/$1.pid")" 2>/dev/null && ! finished "$1"; }

# The pane's terminal modes, as stty shows them.
pane_modes() { stty -a -F "$(tm display -p -t t '#{pane_tty}')"; }
# flyby is stopped (by a signal).
stopped() { [ "$(awk '{print $3}' "/proc/$(cat "$W/$1.pid")/stat" 2>/dev/null)" = T ]; }

# io_count NAME FIELD: a count of flyby's input and output so far (rchar:
# bytes read, syscw: writes), from /proc; empty once it has ended.
io_count() { awk -v field="$2:" '$1 == field { print $2 }' "/proc/$(cat "$W/$1.pid")/io" 2>/dev/null; }
# count_above NAME FIELD N: the count is above N, or flyby has ended.
count_above() {
    local now
    now=$(io_count "$1" "$2")
    [ -z "$now" ] || [ "$now" -gt "$3" ]
}

# waiting NAME: flyby is asleep in a poll (a wait of its own), not running.
waiting() {
    local pid
    pid=$(cat "$W/$1.pid" 2>/dev/null) || return 1
    [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = S ] && grep -q poll "/proc/$pid/wchan" 2>/dev/null
}
# wake_ups NAME: how often flyby has gone to sleep of its own accord so far
# (its waits wake at least every 100 ms); empty once it has ended.
wake_ups() { awk '$1 == "voluntary_ctxt_switches:" { print $2 }' "/proc/$(cat "$W/$1.pid")/status" 2>/dev/null; }
wake_ups_above() {
    local now
    now=$(wake_ups "$1")
    [ -z "$now" ] || [ "$now" -gt "$2" ]
}

# keys_read_then_frames NAME BYTES: after keys were typed when flyby had
# read BYTES, true once it has read them and written two frames more, so the
# key test that read them let the run go on; false if it ends first (or
# after 30 s).
keys_read_then_frames() {
    local writes
    wait_for 30 count_above "$1" rchar "$2" || return 1
    writes=$(io_count "$1" syscw)
    [ -n "$writes" ] && wait_for 30 count_above "$1" syscw $((writes + 1)) && running "$1"
}

# The terminal's settings are as they were before the run.
same_modes() {
    cmp -s "$W/$1.before" "$W/$1.after" || fail "$1: stty -a differs after the run: $(diff "$W/$1.before" "$W/$1.after")"
}
