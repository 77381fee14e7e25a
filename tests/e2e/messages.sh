# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the programs print about values from outside: a crafted option, a
# file name or TERM holding escape sequences (7-bit, and C1 controls as
# UTF-8) shows escaped on one line, so it cannot retitle the terminal or
# move its cursor; and a FIFO output that waits for its reader when
# SIGTERM comes says so.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/skip_lib.sh"
require_tools python3
set -u
source "$(dirname "$0")/fifo_lib.sh"
source "$(dirname "$0")/wait_lib.sh"
: "${FLYBY_BIN:?FLYBY_BIN must name the directory of the built programs}"
FLYBY_BIN=$(cd "$FLYBY_BIN" && pwd)
flyby="$FLYBY_BIN/flyby"
record="$FLYBY_BIN/flyby-record"
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

osc=$'\e]0;retitled\a'           # xterm's title, 7-bit
osc_c1=$'\xc2\x9d0;retitled\xc2\x9c'  # the same with C1 controls in UTF-8
csi_c1=$'\xc2\x9b2J'              # erase the screen

# check_message WHAT FILE LINES: FILE holds no byte a terminal acts on, a
# newline only at the ends of its LINES lines, and shows the value.
check_message() {
    local what=$1 file=$2 lines=$3
    if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]\|\xc2[\x80-\x9f]' "$file"; then
        fail "$what: a control reached the terminal: $(od -c "$file" | head -5)"
    fi
    [ "$(wc -l <"$file")" = "$lines" ] || fail "$what: not $lines line(s): $(cat -v "$file")"
    grep -q retitled "$file" || grep -q '2J' "$file" || fail "$what: the value is not shown: $(cat -v "$file")"
}

# flyby-record: CLI11's own parse errors, then the file it cannot create.
for value in "$osc" "$osc_c1" "$csi_c1"; do
    "$record" "--$value" 2>"$work/err" >/dev/null
    status=$?
    [ "$status" = 64 ] || fail "an unknown option: status $status, want 64"
    check_message "an unknown option" "$work/err" 2
    "$record" --frames "$value" 2>"$work/err" >/dev/null
    check_message "--frames" "$work/err" 2
    "$record" --frames 1 --out "no-folder-$value/x.gif" 2>"$work/err" >/dev/null
    status=$?
    [ "$status" = 73 ] || fail "an output in a missing folder: status $status, want 73"
    check_message "cannot create" "$work/err" 1
    "$record" --frames 1 --out "no-folder-$value/x.png" 2>"$work/err" >/dev/null
    check_message "cannot create frames" "$work/err" 1
done

# flyby on a terminal that TERM names wrongly: the message about it.
for value in "$osc"$'\nxterm' "$osc_c1" "$csi_c1"; do
    python3 - "$flyby" "$value" >"$work/err" <<'PY'
import os, subprocess, sys
master, slave = os.openpty()
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
env["TERM"] = sys.argv[2]
done = subprocess.run([sys.argv[1]], stdin=slave, stdout=slave, stderr=subprocess.PIPE, env=env, timeout=30)
sys.stdout.buffer.write(done.stderr)
sys.exit(done.returncode)
PY
    status=$?
    [ "$status" = 69 ] || fail "an unknown TERM: status $status, want 69"
    check_message "an unknown TERM" "$work/err" 1
done

# A FIFO that nobody reads: flyby-record waits in open() for its reader;
# SIGTERM then ends it with 143 and a message that says so.
mkfifo "fifo$osc.y4m"
"$record" --frames 10 --out "fifo$osc.y4m" 2>"$work/err" &
pid=$!
wait_for_fifo_reader "$pid" || fail "flyby-record was not seen waiting for the FIFO's reader"
kill -TERM "$pid"
wait_bounded "$pid" 5 "flyby-record waiting for the FIFO's reader, after SIGTERM"
status=$?
pid=
[ "$status" = 143 ] || fail "SIGTERM while opening a FIFO: status $status, want 143"
grep -q "stopped by SIGTERM while 'fifo.*\.y4m' waited for a reader; nothing was written" "$work/err" ||
    fail "SIGTERM while opening a FIFO: $(cat -v "$work/err")"
check_message "SIGTERM while opening a FIFO" "$work/err" 1

[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all checks passed"
