#!/usr/bin/env python3
"""A terminal on a pty that answers as it is told and can stop reading.

Runs COMMAND with the pty's far side as its controlling terminal and its
standard input and output (standard error goes to --stderr), answers the
picture probe (the device-attributes query, ESC [ c, the last one sent) with
--answer, and watches what is written. Then, as asked:

  --key TEXT      once a picture is seen, types TEXT;
  --stall ACTION  once a picture is seen, stops reading; when the program is
                  held by the terminal (writes no more), sends it the signal
                  ACTION names (SIGTERM...), or else types ACTION.

Ends with one line on standard output:

  status=N ms=M picture=braille|sixel|kitty|none modes=kept|changed [blocked=yes|no]

status is the exit status (128 + a signal that killed it), ms the time from
the key or signal to the end, picture the first picture the program drew,
modes whether the terminal's modes after the end are those it had before
the start, blocked (with --stall) whether the program was seen held
before the signal was sent or the key typed. status=timeout when the program has not ended within --timeout
seconds after the key or signal (it is killed then).
"""

import argparse
import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time

BRAILLE = re.compile(rb"\xe2[\xa0-\xa3][\x80-\xbf]")
SIXEL = re.compile(rb"\x1bP[0-9;]*q")
KITTY = re.compile(rb"\x1b_G[^;]*a=T")
DEVICE_ATTRIBUTES_QUERY = b"\x1b[c"


def unescaped(text):
    """\\e, \\xNN and the other Python escapes, as bytes."""
    return text.replace("\\e", "\\x1b").encode("latin-1").decode("unicode_escape").encode("latin-1")


def picture_in(seen):
    found = []
    for name, pattern in (("braille", BRAILLE), ("sixel", SIXEL), ("kitty", KITTY)):
        match = pattern.search(seen)
        if match:
            found.append((match.start(), name))
    return min(found)[1] if found else None


def written_so_far(pid):
    try:
        with open(f"/proc/{pid}/io") as f:
            for line in f:
                if line.startswith("wchar:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def blocked_writing(pid):
    """Whether the program writes no more, for 200 ms (it draws at 60 frames
    a second): the terminal, which reads nothing, holds it."""
    before = written_so_far(pid)
    for _ in range(4):
        time.sleep(0.05)
        now = written_so_far(pid)
        if now is None or now != before:
            return False
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--size", default="80x24", help="COLUMNSxROWS")
    parser.add_argument("--pixels", default="0x0", help="the window's WIDTHxHEIGHT in pixels, as the pty reports")
    parser.add_argument("--answer", default="\\e[?62;22c", help="the probe's answer (\\e for ESC)")
    parser.add_argument("--key")
    parser.add_argument("--stall")
    parser.add_argument("--stderr", default=os.devnull)
    parser.add_argument("--timeout", type=float, default=10.0)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()

    columns, rows = (int(n) for n in args.size.split("x"))
    wide, high = (int(n) for n in args.pixels.split("x"))
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, wide, high))
    modes_before = termios.tcgetattr(slave)

    def take_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    with open(args.stderr, "wb") as stderr:
        child = subprocess.Popen(args.command, stdin=slave, stdout=slave, stderr=stderr,
                                 preexec_fn=take_terminal, close_fds=True)
    seen = b""
    answered = False
    picture = None
    reading = True
    acted_at = None
    blocked = None
    start = time.monotonic()
    status = None
    while status is None:
        now = time.monotonic()
        if acted_at is None and now - start > 30:
            break  # no picture in 30 s
        if acted_at is not None and now - acted_at > args.timeout:
            break
        ready, _, _ = select.select([master] if reading else [], [], [], 0.005)
        if ready:
            try:
                seen += os.read(master, 65536)
            except OSError:
                reading = False
        if not answered and DEVICE_ATTRIBUTES_QUERY in seen:
            os.write(master, unescaped(args.answer))
            answered = True
        if picture is None:
            picture = picture_in(seen)
        if acted_at is None and picture is not None:
            if args.key is not None:
                os.write(master, unescaped(args.key))
                acted_at = time.monotonic()
            elif args.stall is not None:
                reading = False
                limit = time.monotonic() + 20
                blocked = blocked_writing(child.pid)
                while not blocked and time.monotonic() < limit and child.poll() is None:
                    time.sleep(0.01)
                    blocked = blocked_writing(child.pid)
                acted_at = time.monotonic()
                if args.stall.startswith("SIG"):
                    child.send_signal(getattr(signal, args.stall))
                else:
                    os.write(master, unescaped(args.stall))
        code = child.poll()
        if code is not None:
            status = code if code >= 0 else 128 - code
    took = round((time.monotonic() - acted_at) * 1000) if acted_at is not None else -1
    if status is None:
        child.kill()
        child.wait()
        status = "timeout"
    modes = "kept" if termios.tcgetattr(slave) == modes_before else "changed"
    verdict = f"status={status} ms={took} picture={picture or 'none'} modes={modes}"
    if blocked is not None:
        verdict += " blocked=" + ("yes" if blocked else "no")
    print(verdict)
    os.close(master)
    os.close(slave)


if __name__ == "__main__":
    sys.exit(main())
