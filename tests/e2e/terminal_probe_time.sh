# The probe's wait at its edge: a terminal of our own (a pseudo-terminal
# driven from Python) answers kitty's query a set time after the queries
# come. Answered after 60 ms it gets the kitty picture; after 300 ms the
# probe has given up, and it gets braille. A case whose answer the test
# itself sent later than meant (a loaded machine) is run again.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/skip_lib.sh"
require_tools python3
set -u
: "${FLYBY_BIN:?FLYBY_BIN names the directory of the built flyby}"

python3 - "$FLYBY_BIN/flyby" <<'PY'
import fcntl, os, pty, select, signal, struct, sys, termios, time

flyby = sys.argv[1]
ANSWERS = b"\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[4;800;1000t\x1b[?62;c"

def picture_of(out):
    if b"\x1b_Ga=T" in out:
        return "kitty"
    # Braille patterns, U+2801 to U+28FF: E2 A0..A3 xx in UTF-8.
    if any(b"\xe2" + bytes([c]) in out for c in range(0xA0, 0xA4)):
        return "braille"
    return "nothing"

def run(delay_ms):
    """flyby in a 100x40 terminal of 10x20-pixel cells whose answers come
    delay_ms after the queries; what it drew, and when the answers went."""
    pid, master = pty.fork()
    if pid == 0:
        env = dict(os.environ, TERM="xterm-256color", FLYBY_DISPLAY="terminal", FLYBY_CLOCK="12:34:56",
                   FLYBY_FRAME_MS="60000")
        env.pop("TMUX", None)
        env.pop("STY", None)
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 100, 1000, 800))
        os.execve(flyby, [flyby], env)
    out, answered_after, deadline = b"", None, time.monotonic() + 30
    try:
        while time.monotonic() < deadline:
            if answered_after is None and b"\x1b[c" in out:
                asked = time.monotonic()
                time.sleep(delay_ms / 1000)
                os.write(master, ANSWERS)
                answered_after = (time.monotonic() - asked) * 1000
            if picture_of(out) != "nothing":
                break
            ready, _, _ = select.select([master], [], [], 0.1)
            if ready:
                try:
                    out += os.read(master, 65536)
                except OSError:
                    break
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(master)
    return picture_of(out), answered_after

failures = 0
for delay, want, latest in ((60, "kitty", 90), (300, "braille", None)):
    for attempt in range(3):
        picture, after = run(delay)
        if after is None:
            print(f"FAIL: answering after {delay} ms: flyby sent no probe", file=sys.stderr)
            failures += 1
            break
        if latest is not None and after > latest:
            continue  # this side was late: not the case meant
        if picture != want:
            print(f"FAIL: answered after {after:.0f} ms: {picture}, not {want}", file=sys.stderr)
            failures += 1
        break
    else:
        print(f"FAIL: answering after {delay} ms: never answered in time to test it", file=sys.stderr)
        failures += 1
if failures:
    sys.exit(1)
print("all checks passed")
PY
