# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the recorder's end-to-end scripts: the program, a work folder
# that is removed at the end (with a background run and a tmux session the
# script may leave), and the checks' counting.
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/skip_lib.sh"
require_tools file
set -uo pipefail

# shellcheck disable=SC2034 # for the tests that source this file
record="${FLYBY_RECORD_BIN:?}/flyby-record"
work=$(mktemp -d "${TMPDIR:-/tmp}/flyby-record-e2e.XXXXXX")
pid=""
# shellcheck disable=SC2034 # for the tests that source this file
session="flyby-record-e2e-$$"
# A tmux server of the test's own, its socket in the work folder: never a
# session added to a server the user runs.
export TMUX_TMPDIR=$work
unset TMUX
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  command -v tmux >/dev/null && tmux kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# expect_status WANT command...: runs it with stderr kept in $work/err.
expect_status() {
  local want=$1; shift
  "$@" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "$* exited $got, wanted $want: $(head -c 300 "$work/err")"
}
# Nothing but the named files is in the directory (temp files included).
expect_only() {
  local listing
  listing=$(find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' ' ')
  [ "$listing" = "$2" ] || fail "$1 holds '$listing', wanted '$2'"
}
