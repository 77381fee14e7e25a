# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the end-to-end tests: a test whose tool is missing is skipped
# with the reason, never failed. CTest reads the status 77 as a skip
# (flyby_e2e_test sets SKIP_RETURN_CODE).

skip_status=77

# Skips the test with `reason` on standard output.
skip_test() {
    echo "SKIP: $*"
    exit "$skip_status"
}

# Skips the test unless every named command is on PATH.
require_tools() {
    local tool missing=()
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    [ ${#missing[@]} -eq 0 ] || skip_test "not installed: ${missing[*]}"
}
