#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# flyby-record refusing what would go wrong: a trace and an output that are
# one file under two names, binary video on a terminal, values that would
# break a one-line message; and --clock now.
source "$(dirname "$0")/record_lib.sh"
require_tools tmux script

# One file under two names, existing or not.
expect_status 64 "$record" --frames 3 --trace ./z.gif --out z.gif
[ -e z.gif ] && fail "z.gif was written although the trace would share it"
mkdir sub
expect_status 64 "$record" --frames 3 --trace sub/../z.gif --out z.gif
: >y.gif
ln -s y.gif link.gif
expect_status 64 "$record" --frames 3 --trace link.gif --out y.gif
[ -s y.gif ] && fail "y.gif was written through its link"
expect_status 0 "$record" --frames 3 --trace t.json --out z.gif
[ "$(wc -l <t.json)" -eq 3 ] || fail "the trace beside z.gif has $(wc -l <t.json) lines, not 3"

# A trace named like one of the PNG frames, by any path or link, is refused;
# one past the last frame is only a trace.
mkdir frames && cd frames || exit 1
ln -s s-0001.png to-frame-1
for trace in s-0002.png ./s-0003.png ../frames/s-0001.png to-frame-1; do
  expect_status 64 "$record" --frames 3 --out s.png --trace "$trace"
  grep -q "frames of" "$work/err" || fail "--trace $trace: no word of the frames: $(cat "$work/err")"
done
expect_only . "to-frame-1 "
: >s-0002.png
expect_status 64 sh -c "'$record' --frames 3 --out s.png --trace - >>s-0002.png"
grep -q "frames of" "$work/err" || fail "--trace - onto a frame: no word of the frames: $(cat "$work/err")"
rm s-0002.png
expect_status 0 "$record" --frames 3 --out s.png --trace s-0004.png
[ "$(grep -c '^{"frame"' s-0004.png)" -eq 3 ] || fail "s-0004.png is not the trace of 3 frames"
file s-0003.png | grep -q "PNG image data" || fail "s-0003.png: $(file s-0003.png)"
cd "$work" || exit 1

# Devices and pipes are never "the same file": both streams may go there.
expect_status 0 sh -c "'$record' --frames 2 --trace - --out /dev/null >/dev/null"
expect_status 0 "$record" --frames 2 --trace /dev/null --out /dev/null
# But one regular file is, however it is named, and standard output twice.
expect_status 64 sh -c "'$record' --frames 2 --trace - --out v.y4m >v.y4m"
expect_status 64 sh -c "'$record' --frames 2 --trace - --out - >/dev/null"

# A value with a line break is quoted on one line.
expect_status 64 "$record" --frames $'3\n4' --out z.gif
[ "$(wc -l <"$work/err")" -le 2 ] || fail "a bad value's message takes $(wc -l <"$work/err") lines"
grep -q "'3\\\\n4'" "$work/err" || fail "the bad value is not shown escaped: $(cat "$work/err")"

# The real time of day seeds a run that still works.
expect_status 0 "$record" --frames 2 --clock now --out now.gif
[ "$(head -c 6 now.gif)" = "GIF89a" ] || fail "--clock now made no GIF"
expect_status 64 "$record" --frames 2 --clock later --out later.gif

# Y4M on a terminal is refused, as compressors refuse to write to one. The
# pane stays until this script ends.
tmux new-session -d -s "$session" -x 80 -y 24 \
  "'$record' --frames 2 --out - 2>'$work/tty-err'; echo \$? >'$work/tty-status'; exec tail --pid=$$ -f /dev/null"
for _ in $(seq 100); do
  [ -s "$work/tty-status" ] && break
  sleep 0.1
done
[ "$(cat "$work/tty-status" 2>/dev/null)" = 64 ] ||
  fail "Y4M to a terminal: status $(cat "$work/tty-status" 2>/dev/null), wanted 64"
grep -q "terminal" "$work/tty-err" 2>/dev/null || fail "the refusal does not name the terminal"
expect_status 0 sh -c "'$record' --frames 2 --out - | head -c 9 >head.txt"
[ "$(cat head.txt)" = "YUV4MPEG2" ] || fail "Y4M to a pipe is not written"

# A count of failures is no exit status: 256 of them would read as 0.
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "record_faults: all checks passed"
