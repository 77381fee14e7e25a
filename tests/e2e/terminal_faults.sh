# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The terminal under faults, in a tmux pane with an interactive bash: Ctrl+C
# and SIGINT end a long idle wait at once while other keys wait for the key
# test, and SIGHUP ends it with its status; a job stopped, continued in the
# background and brought back with `fg` takes the terminal again, as does
# one started with `&`; a terminal that hangs up without a signal ends
# flyby with SIGHUP's status; NO_COLOR draws without colours.
source "$(dirname "$0")/terminal_lib.sh"

start_pane 160 50

pane_modes() { stty -a -F "$(tm display -p -t t '#{pane_tty}')"; }
alternate_screen() { [ "$(tm display -p -t t '#{alternate_on}')" = "$1" ]; }
stopped() { [ -f "$W/$1.pid" ] && [ "$(awk '{print $3}' "/proc/$(cat "$W/$1.pid")/stat" 2>/dev/null)" = T ]; }
raw_modes() { [ "$(pane_modes)" != "$(cat "$W/$1.before")" ]; }
ended_well() {
    wait_for "$2" finished "$1" || fail "$1: flyby did not end"
    [ "$(status_of "$1")" = 0 ] || fail "$1: status $(status_of "$1")"
    [ -s "$W/$1.leftover" ] && fail "$1: left for the shell: $(od -c "$W/$1.leftover")"
    same_modes "$1"
    wait_for 10 prompt_shown || fail "$1: no prompt after the end"
}

# A frame's idle wait of about half an hour: 'a' waits for the key test,
# Ctrl+C ends the run at once, with the 'a' not left for the shell.
type_line "clear; bash $W/run.sh idle 99999999"
wait_for 30 alternate_screen 1 || fail "idle: the terminal was not taken"
wait_for 30 raw_modes idle || fail "idle: no raw modes"
# The key read, flyby sleeps on with no frame written: the wait went on.
reads=$(io_count idle rchar)
writes=$(io_count idle syscw)
tm send-keys -t t a
wait_for 10 count_above idle rchar "$reads" || fail "idle: the key was not read"
{ wait_for 10 waiting idle && [ "$(io_count idle syscw)" = "$writes" ]; } ||
    fail "idle: a key other than Ctrl+C ended the wait"
tm send-keys -t t C-c
ended_well idle 3

type_line "clear; bash $W/run.sh sigint 99999999"
wait_for 30 alternate_screen 1 || fail "sigint: the terminal was not taken"
# SIGINT ends the program within half a second, whatever it waits for.
gone() { ! kill -0 "$(cat "$W/$1.pid")" 2>/dev/null; }
start=$(date +%s%N)
kill -INT "$(cat "$W/sigint.pid")"
wait_for 3 gone sigint
took=$((($(date +%s%N) - start) / 1000000))
[ "$took" -le 500 ] || fail "sigint: flyby ended after $took ms"
ended_well sigint 3

# SIGHUP itself (the terminal still there): the end a hang-up gives, 128 + 1,
# with the modes and the main screen given back.
type_line "clear; bash $W/run.sh sighup 99999999"
wait_for 30 alternate_screen 1 || fail "sighup: the terminal was not taken"
wait_for 30 raw_modes sighup || fail "sighup: no raw modes"
kill -HUP "$(cat "$W/sighup.pid")"
wait_for 3 finished sighup || fail "sighup: flyby did not end"
[ "$(status_of sighup)" = 129 ] || fail "sighup: status $(status_of sighup), not 129"
same_modes sighup
wait_for 10 alternate_screen 0 || fail "sighup: the main screen is not back"
wait_for 10 prompt_shown || fail "sighup: no prompt after the end"

# Stopped as a job (the whole job: the shell sees it stop), continued in
# the background: no picture; then `fg`, which sends no SIGCONT to a
# running job: the terminal is taken again and the picture drawn.
type_line "clear; bash $W/run.sh job"
wait_for 30 has_braille || fail "job: no picture"
# The job is the shell that runs flyby: flyby is stopped first, so that it
# has put the terminal back before the shell reports the job stopped.
kill -TSTP "$(cat "$W/job.pid")"
wait_for 10 stopped job || fail "job: SIGTSTP did not stop flyby"
wait_for 30 alternate_screen 0 || fail "job: the main screen is not back while stopped"
kill -TSTP "$(ps -o ppid= "$(cat "$W/job.pid")")"
wait_for 10 prompt_shown || fail "job: the shell did not see the job stop"
# Continued, it goes on waiting in the background: ten wake-ups later (a
# second at most) it runs, not stopped again, and has left the terminal be.
woken=$(wake_ups job)
type_line "bg"
if ! wait_for 10 wake_ups_above job $((woken + 10)); then
    stopped job && fail "job: stopped in the background (it took the terminal?)"
    fail "job: did not go on after bg"
fi
running job || fail "job: ended when continued in the background"
alternate_screen 0 || fail "job: took the terminal in the background"
type_line "fg"
wait_for 10 alternate_screen 1 || fail "job: the alternate screen is not taken again after fg"
wait_for 10 raw_modes job || fail "job: raw modes not taken again after fg"
wait_for 10 has_braille || fail "job: not drawn again after fg"
tm send-keys -t t q
ended_well job 10

# Started in the background: stopped by SIGTTOU when it sets the modes,
# then brought to the foreground, where it runs.
type_line "clear; bash $W/run.sh bgstart &"
wait_for 10 stopped bgstart || fail "bgstart: not stopped in the background"
type_line "fg"
wait_for 10 has_braille || fail "bgstart: no picture after fg"
running bgstart || fail "bgstart: ended with status $(status_of bgstart)"
tm send-keys -t t q
ended_well bgstart 10

# The same with a SIGINT waiting while it is stopped: its handler breaks the
# modes' call off with EINTR when continued, which is no failure; the SIGINT
# is Ctrl+C and ends the run normally.
type_line "clear; bash $W/run.sh bgint &"
wait_for 10 stopped bgint || fail "bgint: not stopped in the background"
kill -INT "$(cat "$W/bgint.pid")"
type_line "fg"
ended_well bgint 10

# NO_COLOR: the same braille, no colour selected.
coloured() { tm capture-pane -p -e -t t | grep -q $'\e\[[0-9;]*3[0-9;]*m'; }
type_line "clear; bash $W/run.sh colour"
wait_for 30 has_braille || fail "colour: no picture"
coloured || fail "colour: the check sees no colour without NO_COLOR"
tm send-keys -t t q
ended_well colour 10
type_line "clear; NO_COLOR=1 bash $W/run.sh nocolour"
wait_for 30 has_braille || fail "NO_COLOR: no picture"
coloured && fail "NO_COLOR: the picture has colours"
tm send-keys -t t q
ended_well nocolour 10

# A terminal that goes away while its session's leader ignores SIGHUP: no
# signal reaches flyby, yet it ends as SIGHUP would, at the report's prompt
# and during the animation alike.
cat >"$W/hup.sh" <<'HUP'
name=$1
shift
trap '' HUP
cd "$(dirname "$0")"
FLYBY_DISPLAY=terminal sh -c 'echo $$ >"$0.pid"; exec "$@"' "$name" "$FLYBY_BIN/flyby" "$@"
echo $? >"$name.status.part"
mv "$name.status.part" "$name.status"
HUP
# hangs_up NAME SIGN ARGS...: the terminal goes once SIGN shows flyby at
# the point to test.
prompt_in() { tm capture-pane -p -t "$1" | grep -q '何かキーを押してください'; }
frames_written() {
    local writes
    writes=$(io_count "$1" syscw)
    [ -n "$writes" ] && wait_for 30 count_above "$1" syscw $((writes + 1)) && running "$1"
}
hangs_up() {
    local name=$1 sign=$2
    shift 2
    # A pane of its own (tmux 3.3 cannot make a window in a manual-size session).
    local id
    id=$(tm split-window -d -P -F '#{pane_id}' -t t "env FLYBY_BIN='$FLYBY_BIN' sh $W/hup.sh $name $*") || fail "$name: no pane"
    wait_for 30 running "$name" || fail "$name: flyby did not start"
    case $sign in
    prompt) wait_for 30 prompt_in "$id" || fail "$name: no prompt" ;;
    frames) frames_written "$name" || fail "$name: no frames drawn" ;;
    esac
    tm kill-pane -t "$id"
    wait_for 5 finished "$name" || fail "$name: flyby still runs after the terminal hung up"
    [ "$(status_of "$name")" = 129 ] || fail "$name: status $(status_of "$name"), not 129"
}
hangs_up hupreport prompt 1E39
hangs_up hupanimation frames
echo PASS
