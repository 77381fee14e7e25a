#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# installed.sh COMMAND...: runs COMMAND, or skips the test with the reason
# when COMMAND is not installed (a build chroot holds only what building
# needs).
# shellcheck source-path=SCRIPTDIR/../e2e
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/skip_lib.sh"
require_tools "$1"
exec "$@"
