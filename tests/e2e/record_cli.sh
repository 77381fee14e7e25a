#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# flyby-record on real files: formats, the trace, exit statuses, and that a
# failed or interrupted run leaves no file behind.
source "$(dirname "$0")/record_lib.sh"
source "$(dirname "$0")/fifo_lib.sh"
source "$(dirname "$0")/wait_lib.sh"
require_tools gifsicle

# A GIF of 60 frames that loops.
mkdir gif && expect_status 0 "$record" --frames 60 --out gif/a.gif
expect_only gif "a.gif "
[ "$(head -c 6 gif/a.gif)" = "GIF89a" ] || fail "a.gif has no GIF89a header"
if command -v gifsicle >/dev/null; then
  info=$(gifsicle --info gif/a.gif)
  grep -q "^\* gif/a.gif 60 images" <<<"$info" || fail "gifsicle does not count 60 images: $(head -1 <<<"$info")"
  grep -q "loop forever" <<<"$info" || fail "a.gif does not loop forever"
  grep -q "global color table \[16\]" <<<"$info" || fail "a.gif has no 16-colour palette"
fi

# The trace to standard output, one JSON object a frame.
lines=$("$record" --frames 60 --trace - --out /dev/null | grep -c '^{"frame":[0-9]*,.*}$')
[ "$lines" -eq 60 ] || fail "the trace has $lines lines, wanted 60"

# A negative number after -- is the animation's delay count, not an option.
"$record" --frames 1 --trace - --out /dev/null -- -5 | grep -q '"idlePasses":5,' ||
  fail "-- -5 did not reach the animation"

# Usage errors: a one-line reason and a pointer to --help, nothing written.
mkdir usage && cd usage || exit 1
expect_status 64 "$record" --bogus
{ grep -q "^flyby-record: " "$work/err" && grep -q -- "--help" "$work/err"; } || fail "no usage message: $(cat "$work/err")"
expect_status 64 "$record" --frames 0
expect_status 64 "$record" --colours 4
expect_status 64 "$record" --out a.txt
for pass in 1e23 100000000000000000000000 1000000.5; do
  expect_status 64 "$record" --pass-us "$pass"
  grep -q "from 0 to 1000000" "$work/err" || fail "--pass-us $pass: no word of the range: $(cat "$work/err")"
done
cd "$work" && expect_only usage ""
expect_status 0 "$record" --help >/dev/null
# It reads none of flyby's variables, so its help lists none.
help=$("$record" --help)
grep -q -- "--clock" <<<"$help" || fail "--help does not list the options"
! grep -q "FLYBY_[A-Z]" <<<"$help" || fail "--help lists variables flyby-record does not read: $(grep "FLYBY_[A-Z]" <<<"$help")"
# The range the help gives each number is the one the options take and the
# one the manual page gives: its ends pass (but a trillion frames), one
# beyond either end is refused.
page=$(sed 's/\\-/-/g' "$(dirname "$0")/../../man/flyby-record.1.in")
for option in --frames --fps --scale; do
  range=$(grep -E -- "^ +$option N " <<<"$help" | grep -Eo '[0-9]+ to [0-9]+' | head -n 1)
  [ -n "$range" ] || { fail "--help gives no range for $option"; continue; }
  low=${range%% to *} high=${range##* to }
  awk -v entry=".BI $option " 'index($0, entry) == 1 { inside = 1; next } /^\.TP/ { inside = 0 } inside' <<<"$page" |
    tr '\n' ' ' | grep -q "from $low to $high" || fail "flyby-record(1) does not give $option the range $range"
  expect_status 64 "$record" "$option" "$((low - 1))" --out /dev/null
  expect_status 64 "$record" "$option" "$((high + 1))" --out /dev/null
  grep -q "from $low to $high" "$work/err" || fail "$option $((high + 1)): not the help's range: $(cat "$work/err")"
  if [ "$option" = --frames ]; then
    expect_status 0 "$record" --frames "$low" --out /dev/null
  else
    expect_status 0 "$record" --frames 1 "$option" "$low" --out /dev/null
    expect_status 0 "$record" --frames 1 "$option" "$high" --out /dev/null
  fi
done

# Output that cannot be created, and output that cannot be written.
expect_status 73 "$record" --frames 2 --out /nonexistent-dir/a.gif
expect_status 74 "$record" --frames 2 --out /dev/full
grep -q "^flyby-record: .*/dev/full" "$work/err" || fail "no message for /dev/full: $(cat "$work/err")"

# A run-time error is reported and exits with its number; no file is left.
mkdir overflow && expect_status 6 "$record" --out overflow/x.gif -- 1E39 >"$work/out"
grep -q "計算結果がオーバーフローしました(ERR=6)" "$work/out" || fail "no overflow report: $(cat "$work/out")"
expect_only overflow ""

# The longest pass, and frames longer than a GIF delay holds: said so.
mkdir slow && expect_status 0 "$record" --frames 2 --pass-us 1000000 --out slow/a.gif -- 700
grep -q "^flyby-record: note: 2 frames last longer than the 655.35 s" "$work/err" ||
  fail "no note of the frames cut: $(cat "$work/err")"
expect_only slow "a.gif "

# PNG frames, numbered.
mkdir png && expect_status 0 "$record" --frames 3 --out png/f.png
expect_only png "f-0001.png f-0002.png f-0003.png "
file png/f-0002.png | grep -q "PNG image data, 640 x 400, 4-bit colormap" || fail "f-0002.png: $(file png/f-0002.png)"

# A reader that goes away ends the stream quietly.
"$record" --frames 50 --out - 2>"$work/err" | head -c 100 >/dev/null
[ ! -s "$work/err" ] || fail "a closed pipe gave a message: $(cat "$work/err")"

# The recording's open output, seen from outside: an unnamed file in the
# folder (O_TMPFILE) shows among the process's descriptors.
wait_for_output_open() {  # PID FOLDER
  for _ in $(seq 1 600); do
    find "/proc/$1/fd" -mindepth 1 -printf '%l\n' 2>/dev/null | grep -q "$work/$2/" && return 0
    sleep 0.05
  done
  return 1
}

# SIGINT during a long recording: exit 130, neither the GIF nor a
# temporary file is left.
mkdir long
"$record" --frames 100000 --pass-us 0 --out long/a.gif 2>"$work/err" &
pid=$!
wait_for_output_open "$pid" long || fail "the output was never opened"
expect_only long ""  # unnamed while it is written
kill -INT "$pid"
wait_bounded "$pid" 5 "flyby-record after SIGINT"
status=$?
pid=""
[ "$status" -eq 130 ] || fail "SIGINT gave status $status, wanted 130"
grep -q "^flyby-record: interrupted" "$work/err" || fail "no interruption message: $(cat "$work/err")"
expect_only long ""

# SIGTERM the same way, with 128 + 15.
"$record" --frames 100000 --pass-us 0 --out long/a.y4m 2>/dev/null &
pid=$!
wait_for_output_open "$pid" long || fail "the Y4M output was never opened"
kill -TERM "$pid"
wait_bounded "$pid" 5 "flyby-record after SIGTERM"
status=$?
pid=""
[ "$status" -eq 143 ] || fail "SIGTERM gave status $status, wanted 143"
expect_only long ""

# Even SIGKILL, which nothing can catch, leaves nothing behind.
"$record" --frames 100000 --pass-us 0 --out long/a.y4m 2>/dev/null &
pid=$!
wait_for_output_open "$pid" long || fail "the Y4M output was never opened"
kill -KILL "$pid"
wait_bounded "$pid" 5 "flyby-record after SIGKILL"
pid=""
expect_only long ""

# A FIFO that nobody reads, then SIGINT: an interruption, not a failure to
# create the output.
mkfifo fifo.y4m
"$record" --frames 10 --out fifo.y4m 2>"$work/err" &
pid=$!
wait_for_fifo_reader "$pid" || fail "flyby-record was not seen waiting for the FIFO's reader"
kill -INT "$pid"
wait_bounded "$pid" 5 "flyby-record waiting for the FIFO's reader, after SIGINT"
status=$?
pid=""
[ "$status" -eq 130 ] || fail "SIGINT while opening a FIFO gave status $status, wanted 130: $(cat "$work/err")"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "record_cli: all checks passed"
