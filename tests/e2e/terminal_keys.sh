# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Keys in a tmux pane: the ones that end flyby end it with status 0 and leave
# nothing of their bytes for the shell; GRPH+RETURN and CTRL+cursor do not
# end it; a key typed before the start ends it after the first frame; the
# terminal's modes are the same afterwards.
source "$(dirname "$0")/terminal_lib.sh"

start_pane 160 50

n=0
# ends_with KEY...: a run that the keys (tmux send-keys names) end.
ends_with() {
    n=$((n + 1))
    local name="k$n"
    type_line "clear; bash $W/run.sh $name"
    wait_for 30 has_braille || fail "$*: no picture"
    tm send-keys -t t "$@"
    wait_for 30 finished "$name" || fail "$*: flyby did not end"
    [ "$(status_of "$name")" = 0 ] || fail "$*: status $(status_of "$name")"
    [ -s "$W/$name.leftover" ] && fail "$*: left for the shell: $(od -c "$W/$name.leftover")"
    same_modes "$name"
    wait_for 10 prompt_shown || fail "$*: no prompt after the end"
    has_braille && fail "$*: picture left on the main screen"
    return 0
}

# does_not_end KEY...: the keys leave flyby running; then 'q' ends it.
does_not_end() {
    n=$((n + 1))
    local name="k$n"
    type_line "clear; bash $W/run.sh $name"
    wait_for 30 has_braille || fail "$*: no picture"
    local bytes_read
    bytes_read=$(io_count "$name" rchar)
    tm send-keys -t t "$@"
    keys_read_then_frames "$name" "$bytes_read" || fail "$*: ended flyby"
    tm send-keys -t t q
    wait_for 30 finished "$name" || fail "$*: q did not end flyby"
    [ "$(status_of "$name")" = 0 ] || fail "$*: status $(status_of "$name")"
    [ -s "$W/$name.leftover" ] && fail "$*: left for the shell: $(od -c "$W/$name.leftover")"
    same_modes "$name"
    return 0
}

ends_with a
ends_with F5
ends_with Up
ends_with Escape
ends_with C-c
ends_with End
ends_with Enter
does_not_end M-Enter
does_not_end C-Up
does_not_end M-Left

# Typed while the shell is still busy, before flyby starts: waiting for the
# first key test.
type_line "clear; while [ ! -e $W/go ]; do sleep 0.05; done; bash $W/run.sh early"
tm send-keys -t t a
touch "$W/go"
wait_for 30 finished early || fail "a key typed before the start did not end flyby"
[ "$(status_of early)" = 0 ] || fail "early key: status $(status_of early)"
same_modes early

# SIGINT counts as Ctrl+C.
type_line "clear; bash $W/run.sh int"
wait_for 30 has_braille || fail "SIGINT run: no picture"
kill -INT "$(cat "$W/int.pid")"
wait_for 30 finished int || fail "SIGINT did not end flyby"
[ "$(status_of int)" = 0 ] || fail "SIGINT: status $(status_of int)"
same_modes int
echo PASS
