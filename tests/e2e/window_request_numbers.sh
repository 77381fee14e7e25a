# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The X11 way writes a frame's requests past XCB: over three wraps of the
# protocol's 16-bit request numbers, the numbers it keeps are the server's,
# and XCB's own requests between still get their replies.
source "$(dirname "$0")/window_lib.sh"
start_xvfb

status=0
timeout 30 "$WINDOW_TEST_BIN/window_request_numbers" >"$work/out" 2>&1 || status=$?
case $status in
0) ;;
124) fail "the requests' numbers were never answered in 30 s: $(cat "$work/out")" ;;
*) fail "the requests' numbers went wrong (exit $status): $(cat "$work/out")" ;;
esac

finish
