# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# flyby-saver under a real xscreensaver daemon, run as an unprivileged user
# (xscreensaver launches no hack as root), set up with the README's own
# ~/.xscreensaver: activated, the screen shows flyby's picture; deactivated,
# the hack ends.
source "$(dirname "$0")/window_lib.sh"
require_tools xscreensaver xscreensaver-command
start_xvfb
saver="$FLYBY_BIN/flyby-saver"
daemon_pid=

command -v xscreensaver >/dev/null || { echo "xscreensaver is not installed (tools/setup --test)" >&2; exit 1; }

# A home of its own for the daemon's user, its ~/.xscreensaver exactly the
# README's, but for where flyby-saver lies.
readme="$(dirname "$0")/../../README.md"
readme_path=/usr/local/libexec/xscreensaver/flyby-saver
chmod 711 "$work"
home="$work/home"
mkdir "$home"
awk '/^```/ { if (inside) { if (index(block, "programs:")) { printf "%s", block; exit } inside = 0 }
               else { inside = 1; block = "" }; next }
     inside { block = block $0 "\n" }' "$readme" >"$work/recipe"
grep -q "$readme_path" "$work/recipe" || { fail "the README shows no ~/.xscreensaver naming $readme_path"; finish; }
sed "s|$readme_path|$saver|" "$work/recipe" >"$home/.xscreensaver"
as_user=()
if [ "$(id -u)" = 0 ]; then
    chown -R nobody:nogroup "$home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env)
fi
"${as_user[@]}" env DISPLAY="$DISPLAY" HOME="$home" PATH=/usr/bin:/bin FLYBY_CLOCK=12:34:56 FLYBY_FRAME_MS=60000 \
    xscreensaver -no-splash -verbose >"$work/daemon.log" 2>&1 &
daemon_pid=$!
trap 'kill "$daemon_pid" 2>/dev/null || true; cleanup' EXIT

# The daemon's hacks: on this test's display (other tests run flyby-saver
# --root on displays of their own).
saver_pids() { pids_in_env "^$saver --root" "DISPLAY=$DISPLAY(\.[0-9]+)?"; }
saver_runs() { [ -n "$(saver_pids)" ]; }
saver_gone() { [ -z "$(saver_pids)" ]; }
poll 30 xscreensaver-command -version >/dev/null 2>&1 || fail "the daemon does not answer: $(tail "$work/daemon.log")"

"$frame_dump" 12:34:56 1 "$work/ref.ppm"
shows_root() {
    xwd -silent -root | convert xwd:- -depth 8 "ppm:$work/shot.ppm" &&
        ppm_check same "$work/shot.ppm" "$work/ref.ppm" 2 0 112 >"$work/why" 2>&1
}

xscreensaver-command -activate >/dev/null 2>&1 || fail "xscreensaver-command -activate failed"
poll 30 saver_runs || fail "activated: no flyby-saver runs: $(tail "$work/daemon.log")"
poll 30 shows_root || fail "activated: the screen does not show the picture: $(cat "$work/why")"
if [ "$(id -u)" = 0 ]; then
    for pid in $(saver_pids); do
        [ "$(stat -c %u "/proc/$pid")" != 0 ] || fail "the hack runs as root"
    done
fi

xscreensaver-command -deactivate >/dev/null 2>&1 || fail "xscreensaver-command -deactivate failed"
poll 10 saver_gone || fail "deactivated: flyby-saver still runs: $(tail -n 8 "$work/daemon.log")"
grep -iE 'flyby-saver.*(crashed|exited with status [1-9]|killed)' "$work/daemon.log" &&
    fail "the daemon saw the hack fail: $(grep -i flyby-saver "$work/daemon.log" | tail -5)"

finish
