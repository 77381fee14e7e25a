#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
"""A terminal on a pty that answers as it is told and can stop reading.

Runs COMMAND with the pty's far side as its controlling terminal and its
standard input and output (standard error goes to --stderr), answers the
picture probe (the device-attributes query, ESC [ c, the last one sent) with
--answer, --answer-after seconds after the query came, all at once or (with
--answer-gap) a byte at a time that many seconds apart, and watches what is
written. Then, once a picture is seen (with --until, once the last picture
begun is that one), as asked:

  --key TEXT      types TEXT;
  --signal NAME   sends the signal NAME (SIGTERM...);
  --stall ACTION  stops reading; when the program is held by the terminal
                  (writes no more), sends it the signal ACTION names, or
                  else types ACTION.

Ends with one line on standard output:

  status=N ms=M picture=P last=P modes=kept|changed echoed=N left=N [blocked=yes|no]

status is the exit status (128 + a signal that killed it), ms the time from
the key or signal to the end, picture the first picture the program drew and
last the last one it began (braille, sixel, kitty or none), modes whether the
terminal's modes after the end are those it had before the start, echoed how
many bytes the terminal echoed after the end (of what was typed or answered
while the program ran: unknown when a byte typed after the end is not echoed
either), left how many bytes were left unread for the shell, blocked (with
--stall) whether the program was seen held before the signal was sent or the
key typed. status=timeout when the program has not ended within --timeout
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
RESTORED = b"\x1b[?1049l"  # the end of the program's restore string
MARKER = b"Z"


def unescaped(text):
    """\\e, \\xNN and the other Python escapes, as bytes."""
    return text.replace("\\e", "\\x1b").encode("latin-1").decode("unicode_escape").encode("latin-1")


def picture_in(seen, last=False):
    """The first picture begun in what was written, or with last the last."""
    found = []
    for name, pattern in (("braille", BRAILLE), ("sixel", SIXEL), ("kitty", KITTY)):
        starts = [match.start() for match in pattern.finditer(seen)]
        if starts:
            found.append((max(starts) if last else min(starts), name))
    if not found:
        return None
    return (max(found) if last else min(found))[1]


def echoed_after_end(master, slave, seen):
    """How many bytes the terminal echoed after the program's end, told by a
    byte typed now: its echo comes after every earlier one. None when it is
    not echoed within 5 s (the modes left echo off), or the terminal was
    never put back."""
    os.write(master, MARKER)
    deadline = time.monotonic() + 5
    # What the program wrote before its end may still be unread here.
    while (RESTORED not in seen or MARKER not in seen.rpartition(RESTORED)[2]) and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            try:
                seen += os.read(master, 65536)
            except OSError:
                break
    tail = seen.rpartition(RESTORED)[2]
    if RESTORED not in seen or MARKER not in tail:
        return None
    return len(tail.partition(MARKER)[0])


def left_unread(slave):
    """The bytes waiting in the terminal's input, which the shell would read."""
    modes = termios.tcgetattr(slave)
    raw = list(modes)
    raw[3] &= ~termios.ICANON
    termios.tcsetattr(slave, termios.TCSANOW, raw)
    count = struct.unpack("i", fcntl.ioctl(slave, termios.FIONREAD, struct.pack("i", 0)))[0]
    termios.tcsetattr(slave, termios.TCSANOW, modes)
    return count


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
    parser.add_argument("--answer-after", type=float, default=0.0, help="seconds from the query to the answer")
    parser.add_argument("--answer-gap", type=float, default=0.0, help="seconds between the answer's bytes")
    parser.add_argument("--until", choices=("braille", "sixel", "kitty"))
    parser.add_argument("--key")
    parser.add_argument("--signal")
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
    answer = unescaped(args.answer)
    answer_at = None  # when the next byte of the answer is due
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
        if answer_at is None and DEVICE_ATTRIBUTES_QUERY in seen:
            answer_at = time.monotonic() + args.answer_after
        if answer and answer_at is not None and time.monotonic() >= answer_at:
            size = 1 if args.answer_gap > 0 else len(answer)
            os.write(master, answer[:size])
            answer = answer[size:]
            answer_at += args.answer_gap
        if picture is None:
            picture = picture_in(seen)
        wanted = picture is not None and (args.until is None or picture_in(seen, last=True) == args.until)
        if acted_at is None and wanted:
            if args.signal is not None:
                child.send_signal(getattr(signal, args.signal))
                acted_at = time.monotonic()
            elif args.key is not None:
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
    # A terminal answers whether or not the program is still there.
    while answer and answer_at is not None:
        time.sleep(max(0.0, answer_at - time.monotonic()))
        size = 1 if args.answer_gap > 0 else len(answer)
        os.write(master, answer[:size])
        answer = answer[size:]
        answer_at += args.answer_gap
    left = left_unread(slave)
    echoed = echoed_after_end(master, slave, seen)
    verdict = (f"status={status} ms={took} picture={picture or 'none'} last={picture_in(seen, last=True) or 'none'} "
               f"modes={modes} echoed={'unknown' if echoed is None else echoed} left={left}")
    if blocked is not None:
        verdict += " blocked=" + ("yes" if blocked else "no")
    print(verdict)
    os.close(master)
    os.close(slave)


if __name__ == "__main__":
    sys.exit(main())
