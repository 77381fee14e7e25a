# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# flyby in another IPC namespace that shares the X server's socket (as a
# container may), where the next SysV segment id is that of a foreign
# segment of the server's namespace, full of red: the window shows its own
# frame, over the Unix socket (its memory passed by descriptor) and over
# TCP (where the server attaches no segment of a client it cannot name, and
# the pixels go in requests). The SysV way's own check is window_segment_mark.
source "$(dirname "$0")/window_lib.sh"
source "$(dirname "$0")/skip_lib.sh"
require_tools unshare python3
unshare --ipc true 2>/dev/null || skip_test "unshare --ipc is not permitted here"

xvfb_tcp=1 start_xvfb
"$frame_dump" 12:34:56 1 "$work/ref.ppm"

# The foreign segment: 2 MB of red xRGB pixels in this namespace, marked
# for removal at once, kept while the fifo stays open.
cat >"$work/foreign.py" <<'PY'
import ctypes, sys
libc = ctypes.CDLL(None, use_errno=True)
libc.shmat.restype = ctypes.c_void_p
size = 2 * 1024 * 1024
shmid = libc.shmget(0, size, 0o1000 | 0o600)  # IPC_PRIVATE, IPC_CREAT
address = libc.shmat(shmid, None, 0)
if shmid < 0 or address in (None, ctypes.c_void_p(-1).value):
    sys.exit("no segment: errno %d" % ctypes.get_errno())
libc.shmctl(shmid, 0, None)  # IPC_RMID: gone with this process
ctypes.memmove(address, b"\x00\x00\xff\x00" * (size // 4), size)
print(shmid, flush=True)
sys.stdin.read()
print("red" if ctypes.string_at(address, size) == b"\x00\x00\xff\x00" * (size // 4) else "written", flush=True)
PY
mkfifo "$work/hold"
python3 "$work/foreign.py" <"$work/hold" >"$work/segment" 2>"$work/foreign.err" &
holder=$!
exec 7>"$work/hold"
poll 10 test -s "$work/segment" || { echo "no foreign segment: $(cat "$work/foreign.err")" >&2; exit 1; }
segment=$(head -n 1 "$work/segment")
# in_namespace COMMAND...: COMMAND, at most 20 s, in a new IPC namespace
# whose next segment id is the foreign segment's.
in_namespace() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    timeout 20 unshare --ipc sh -c 'echo "$1" >/proc/sys/kernel/shm_next_id && shift && exec "$@"' sh "$segment" "$@"
}

for display in "$DISPLAY" "$tcp_display"; do
    # unshare and sh exec flyby: the same process, whose window names it.
    # Run here, not in a function's subshell: $! is flyby itself.
    # shellcheck disable=SC2016 # expanded by the inner shell
    DISPLAY=$display FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 FLYBY_FRAME_MS=60000 \
        unshare --ipc sh -c 'echo "$1" >/proc/sys/kernel/shm_next_id && exec "$2"' sh "$segment" "$flyby" \
        </dev/null >"$work/out" 2>"$work/err" &
    flyby_pid=$!
    w=$(window_of_flyby)
    if [ -z "$w" ]; then
        fail "DISPLAY=$display: no window: $(cat "$work/err")"
    else
        poll 10 shot_matches "$w" "$work/ref.ppm" 1 0 0 || fail "DISPLAY=$display: $(cat "$work/why")"
    fi
    kill_flyby
done

# The SysV segments of a server with MIT-SHM 1.1: served in the server's
# own namespace, refused in the other, where the id names the foreign
# segment; and the check writes nothing into the foreign segment.
mark=$WINDOW_TEST_BIN/window_segment_mark
got=$(timeout 20 "$mark" 2>"$work/mark.err") || true
[ "$got" = served ] || fail "SysV segments in the server's own namespace: '$got', want served: $(cat "$work/mark.err")"
got=$(in_namespace "$mark" 2>"$work/mark.err") || true
[ "$got" = refused ] || fail "SysV segments in another namespace: '$got', want refused: $(cat "$work/mark.err")"
exec 7>&-
wait "$holder" || true
[ "$(tail -n 1 "$work/segment")" = red ] || fail "the foreign segment was written into"

finish
