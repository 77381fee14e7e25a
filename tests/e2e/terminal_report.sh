# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A run-time error in a tmux pane: the report on the main screen, where it
# stays after the end, the prompt answered by a key, exit status 6; with
# standard input redirected no prompt and no wait.
source "$(dirname "$0")/terminal_lib.sh"

start_pane 160 50

report_shown() {
    local shown
    shown=$(pane)
    grep -q '計算結果がオーバーフローしました(ERR=6)' <<<"$shown" && grep -q '^module=FLYBY    at address ' <<<"$shown"
}
prompt_waits() { pane | grep -q '何かキーを押してください'; }

type_line "clear; bash $W/run.sh err 1E39"
wait_for 30 prompt_waits || fail "no prompt"
report_shown || fail "no report"
# Keys typed in the short pause after the prompt are thrown away: wait it
# out. The pause reads no key; at its end the keyboard is read twice (what
# came meanwhile is thrown away, then the prompt looks), and the prompt
# reads it again at each of its wake-ups: two reads since the prompt showed
# put flyby past the pause.
reads=$(io_count err syscr)
wait_for 30 count_above err syscr $((${reads:-0} + 1)) || fail "the prompt never read the keyboard"
# Still waiting at the prompt: stopped from outside it gives the terminal
# back, and continued it takes the terminal again to read its key.
modes_as_before() { pane_modes | cmp -s - "$W/err.before"; }
raw_again() { ! modes_as_before; }
kill -TSTP "$(cat "$W/err.pid")"
wait_for 30 stopped err || fail "flyby did not wait at the prompt: SIGTSTP did not stop it"
wait_for 30 modes_as_before || fail "the modes are not given back while stopped at the prompt"
kill -CONT "$(cat "$W/err.pid")"
wait_for 30 raw_again || fail "the terminal is not taken again at the prompt after SIGCONT"
running err || fail "flyby did not wait at the prompt"
tm send-keys -t t x
wait_for 30 finished err || fail "the key did not end flyby"
[ "$(status_of err)" = 6 ] || fail "status $(status_of err), not 6"
same_modes err
wait_for 10 prompt_shown || fail "no shell prompt after the report"
report_shown || fail "the report did not stay on the screen"
[ -s "$W/err.leftover" ] && fail "left for the shell: $(od -c "$W/err.leftover")"

type_line "clear; RUN_STDIN=/dev/null bash $W/run.sh null 1E39"
wait_for 30 finished null || fail "redirected input: flyby did not end by itself"
[ "$(status_of null)" = 6 ] || fail "redirected input: status $(status_of null), not 6"
same_modes null
report_shown || fail "redirected input: no report"
prompt_waits && fail "redirected input: a prompt was shown"
echo PASS
