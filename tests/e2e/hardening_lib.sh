# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the package tests after packaging_lib.sh (its `fail`): the
# programs' ELF headers read with binutils' readelf for the hardening that
# Debian builds its own programs with. lintian no longer looks for some of
# it (a program linked without -z now passes it silently), so each is read
# here from the file itself.

# check_hardening PROGRAM...: each program is a position-independent
# executable, binds every symbol at start (BIND_NOW) so that its
# relocations are made read-only (a GNU_RELRO segment), has a stack that
# does not execute, and calls the stack protector's check and the C
# library's checked (fortified) functions.
check_hardening() {
  command -v readelf >/dev/null || { fail "readelf is not installed (binutils)"; return; }
  local program name headers dynamic symbols
  for program in "$@"; do
    name=${program##*/}
    headers=$(readelf -hlW "$program" 2>&1) || { fail "$name: readelf cannot read it: $headers"; continue; }
    dynamic=$(readelf -dW "$program" 2>&1)
    symbols=$(readelf --dyn-syms -W "$program" 2>&1)
    if ! grep -Eq "^ *Type: +DYN " <<<"$headers" || ! grep -Eq "\(FLAGS_1\) .*Flags:.* PIE( |$)" <<<"$dynamic"; then
      fail "$name is not a position-independent executable"
    fi
    grep -Eq "\(FLAGS\) .*BIND_NOW|\(FLAGS_1\) .*Flags:.* NOW( |$)" <<<"$dynamic" ||
      fail "$name does not bind its symbols at start (no BIND_NOW: linked without -z now)"
    grep -Eq "^ *GNU_RELRO " <<<"$headers" || fail "$name has no GNU_RELRO segment (linked without -z relro)"
    grep -Eq "^ *GNU_STACK .* RW  " <<<"$headers" || fail "$name's stack is executable, or has no GNU_STACK segment"
    grep -Eq " __stack_chk_fail(@|$)" <<<"$symbols" ||
      fail "$name calls no stack protector check (built without -fstack-protector-strong)"
    grep -Eq " __[a-z0-9_]+_chk(@|$)" <<<"$(grep -v __stack_chk_fail <<<"$symbols")" ||
      fail "$name calls none of the C library's checked functions (built without _FORTIFY_SOURCE)"
  done
}
