# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the checks of the source tree's own files: the checkout's top
# as `top`, or a skip when the tree is no git checkout (a release unpacked
# with a build inside it), where a build's files and flyby's own cannot be
# told apart. Needs git.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/skip_lib.sh"
require_tools git
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
checkout=$(git -C "$top" rev-parse --show-toplevel 2>/dev/null) && checkout=$(cd "$checkout" && pwd -P)
[ "$checkout" = "$top" ] || skip_test "$top is no git checkout of its own: which files are flyby's is not known"
