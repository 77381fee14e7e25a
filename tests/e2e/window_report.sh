# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A run-time error is reported on the window's text layer and on standard
# output; the prompt waits for a key; the run exits with the error's number.
source "$(dirname "$0")/window_lib.sh"
start_xvfb

message='計算結果がオーバーフローしました(ERR=6)'
prompt='何かキーを押してください'

prompt_shown() { grep -q "$prompt" "$work/out"; }
# rows_lit TOP BOTTOM: the text rows TOP..BOTTOM-1 (16 pixels each at the
# window's scale, $scale) hold white pixels.
scale=1
rows_lit() { ppm_check rows "$work/shot.ppm" $(($1 * 16 * scale)) $(($2 * 16 * scale)); }
text_rows_as_reported() {
    screenshot "$w" "$work/shot.ppm" || return 1
    ! rows_lit 0 1 && rows_lit 1 2 && rows_lit 2 3 && ! rows_lit 3 4 && rows_lit 4 5 && ! rows_lit 5 25
}

# The keyboard is the console: the report, the prompt, and a wait for a key.
start_flyby FLYBY_CLOCK=12:34:56 FLYBY_SCALE=1 -- 1E39
w=$(window_of_flyby)
[ -n "$w" ] || fail "1E39: no window"
poll 30 prompt_shown || fail "1E39: no prompt on standard output: $(cat "$work/out")"
grep -q "$message" "$work/out" || fail "1E39: the message is not on standard output"
grep -q 'module=FLYBY    at address [0-9A-F]\{4\}:[0-9A-F]\{4\}' "$work/out" ||
    fail "1E39: no module line on standard output"
# Below an empty top row: the message, the module line, an empty row, the prompt.
poll 30 text_rows_as_reported || fail "1E39: the text layer does not show the report in rows 2, 3 and 5"
# Still there to redraw the report at twice the size when the window grows:
# waiting for the key, not ended.
xdotool windowsize "$w" 1280 800
scale=2
poll 30 text_rows_as_reported || fail "1E39: the report is not redrawn at scale 2 while the prompt waits"
running || fail "1E39: ended without waiting for a key"
focus "$w"
# Pressed until the run ends: keys in the short pause after the prompt are thrown away.
poll 10 key_until_ended space
wait_exit 1
[ "$status" = 6 ] || fail "1E39 after a key: status $status, want 6"
[ ! -s "$work/err" ] || fail "1E39: unexpected messages on standard error: $(cat "$work/err")"

# The window closed at the prompt: still the error's status.
start_flyby FLYBY_CLOCK=12:34:56 -- 1E39
w=$(window_of_flyby)
poll 30 prompt_shown || fail "1E39 (close): no prompt: $(cat "$work/err")"
"$WINDOW_TEST_BIN/window_close_request" "$w"
wait_exit 10
[ "$status" = 6 ] || fail "closing the window at the prompt: status $status, want 6"

# With data on standard input there is no prompt and no wait.
printf 'q' >"$work/keys"
flyby_stdin=$work/keys start_flyby FLYBY_CLOCK=12:34:56 -- 1E39
wait_exit 20
[ "$status" = 6 ] || fail "1E39 with input from a file: status $status, want 6"
grep -q "$message" "$work/out" || fail "1E39 with input from a file: no message"
! grep -q "$prompt" "$work/out" || fail "1E39 with input from a file: the prompt was shown"

finish
