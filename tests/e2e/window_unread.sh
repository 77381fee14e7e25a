# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The X server stopped (SIGSTOP) right after it was sent a frame it has not
# read: flyby may paint the next frame into its other buffer, but then
# writes into neither buffer the server still holds until the server has
# read it, and goes on once the server does. The buffers are read from
# outside, through /proc/PID/mem, again and again.
source "$(dirname "$0")/window_lib.sh"
source "$(dirname "$0")/skip_lib.sh"
require_tools python3
start_xvfb

# The digest of flyby's window buffers (its memfd mappings).
digest() {
    python3 - "$flyby_pid" <<'PY'
import hashlib, sys
pid = sys.argv[1]
h = hashlib.sha1()
found = 0
with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/mem", "rb") as mem:
    for line in maps:
        if "memfd:flyby-window" in line:
            start, end = (int(a, 16) for a in line.split()[0].split("-"))
            mem.seek(start)
            h.update(mem.read(end - start))
            found += 1
print(f"{found} {h.hexdigest()}" if found else "none")
PY
}
changing() { [ "$(digest)" != "$before" ]; }
# changes SECONDS: how often the buffers change in that time.
changes() {
    local deadline=$((SECONDS + $1)) count=0 last now
    last=$(digest)
    while [ "$SECONDS" -lt "$deadline" ]; do
        now=$(digest)
        [ "$now" = "$last" ] || count=$((count + 1))
        last=$now
    done
    echo "$count"
}

start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 FLYBY_FRAME_MS=20 --
w=$(window_of_flyby)
[ -n "$w" ] || { fail "no window: $(cat "$work/err")"; finish; }
before=$(digest)
[ "$before" != none ] || { fail "flyby has no window buffers in shared memory"; finish; }
poll 5 changing || fail "the buffers never change: nothing is animated"

kill -STOP "$xvfb_pid"
# The frame the server holds stays, the other buffer takes one frame at most.
painted=$(changes 2)
[ "$painted" -le 2 ] || fail "flyby painted $painted times into buffers the stopped X server holds"
before=$(digest)
kill -CONT "$xvfb_pid"
poll 5 changing || fail "flyby did not go on painting once the X server read its frames"
running || fail "flyby ended: $(cat "$work/err")"

finish
