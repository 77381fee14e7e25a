#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# CPU time of flyby animating at 50 frames a second in xterm as a VT340
# (sixel) and in kitty (its graphics protocol) under a private Xvfb, as a
# share of one core: utime + stime of flyby's own process over wall time.
# What flyby writes is copied on its way by script(1), so the measure says
# which picture it was taken of; it fails (status 1) when that is not the
# picture the terminal is meant to get (braille, where the terminal's
# answers did not bring the pixel picture).
# FLYBY_BIN=<directory of flyby> bash bench/terminal_pixels_cpu.sh [SECONDS]
set -u
: "${FLYBY_BIN:?FLYBY_BIN must name the directory of the flyby binary}"
seconds=${1:-10}
W=$(mktemp -d)
xvfb=
terminal=
trap '[ -n "$terminal" ] && kill "$terminal" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$W"' EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$W/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$W/display" ] && break; sleep 0.1; done
DISPLAY=":$(tr -d '[:space:]' <"$W/display")"
export DISPLAY

cat >"$W/flyby.sh" <<RUN
echo \$\$ >"$W/pid"
FLYBY_DISPLAY=terminal FLYBY_FRAME_MS=20 exec "$FLYBY_BIN/flyby"
RUN
cat >"$W/run.sh" <<RUN
exec script -qfec "sh '$W/flyby.sh'" "$W/written"
RUN

# pictures FILE FROM: the pictures begun in FILE after byte FROM, joined
# with "+", or "none".
pictures() {
    python3 - "$1" "$2" <<'PY'
import re, sys
with open(sys.argv[1], "rb") as f:
    f.seek(int(sys.argv[2]))
    written = f.read()
found = [name for name, pattern in (("braille", rb"\xe2[\xa0-\xa3][\x80-\xbf]"), ("sixel", rb"\x1bP[0-9;]*q"),
                                    ("kitty", rb"\x1b_Ga=[Tf]")) if re.search(pattern, written)]
print("+".join(found) or "none")
PY
}

failures=0
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# measure NAME PICTURE COMMAND...
measure() {
    local name=$1 want=$2
    shift 2
    rm -f "$W/pid" "$W/written"
    "$@" -e sh "$W/run.sh" >/dev/null 2>&1 &
    terminal=$!
    for _ in $(seq 100); do [ -s "$W/pid" ] && break; sleep 0.1; done
    local pid
    pid=$(cat "$W/pid")
    sleep 2  # past start-up
    local t0 a t1 b from shown
    from=$(stat -c %s "$W/written")
    t0=$(ticks "$pid") a=$(date +%s.%N)
    sleep "$seconds"
    t1=$(ticks "$pid") b=$(date +%s.%N)
    shown=$(pictures "$W/written" "$from")
    kill "$terminal" 2>/dev/null
    wait "$terminal" 2>/dev/null
    terminal=
    awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v a="$a" -v b="$b" -v name="$name" -v shown="$shown" \
        'BEGIN { cpu = t / hz; wall = b - a; printf "%s, the %s picture: flyby %.3f s CPU in %.2f s = %.2f%% of one core\n", name, shown, cpu, wall, 100 * cpu / wall }'
    if [ "$shown" != "$want" ]; then
        echo "FAIL: $name: measured the $shown picture, not $want" >&2
        failures=$((failures + 1))
    fi
}

measure "xterm -ti vt340" sixel xterm -ti vt340 -geometry 100x40 -fa Mono -fs 10
measure "kitty" kitty env LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o initial_window_width=900 -o initial_window_height=640
[ "$failures" = 0 ]
