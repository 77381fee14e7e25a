#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# flyby-record and the names it is given: every name the file system takes
# is recorded, whatever its length (the hidden names beside it fit too), and
# nothing is left beside it; a name that can never be made is refused with
# 73 before anything is recorded. The messages about files, word for word,
# for a path with a space, a quote and a control byte in it.
# shellcheck source=tests/e2e/record_lib.sh
source "$(dirname "$0")/record_lib.sh"
shopt -s nullglob

# name LENGTH EXTENSION: a name of LENGTH bytes in all.
name() { printf "%0$(($1 - ${#2} - 1))d.%s" 0 "$2"; }

# LENGTH|EXTENSION|STATUS|WHAT IS LEFT (with N for the name without its
# extension)
while IFS='|' read -r length extension status left; do
  mkdir names && cd names || exit 1
  out=$(name "$length" "$extension")
  stem=${out%."$extension"}
  want=${left//N/$stem}
  expect_status "$status" "$record" --frames 3 --out "$out"
  expect_only . "$want"
  [ "$status" = 73 ] && ! grep -q "File name too long" "$work/err" && fail "$length bytes: $(cat "$work/err")"
  [ "$extension" = gif ] && [ "$status" = 0 ] && [ "$(head -c 6 "$out")" != GIF89a ] && fail "$length bytes: no GIF"
  cd "$work" && rm -rf names
done <<'CASES'
247|gif|0|N.gif 
248|gif|0|N.gif 
255|gif|0|N.gif 
256|gif|73|
247|y4m|0|N.y4m 
248|y4m|0|N.y4m 
255|y4m|0|N.y4m 
247|png|0|N-0001.png N-0002.png N-0003.png 
248|png|0|N-0001.png N-0002.png N-0003.png 
250|png|0|N-0001.png N-0002.png N-0003.png 
251|png|73|
255|png|73|
CASES

mkdir files && cd files || exit 1
# A trace of 255 bytes beside a recording of 255.
expect_status 0 "$record" --frames 2 --out "$(name 255 gif)" --trace "$(name 255 json)"
entries=(* .[!.]*)
if [ ! -s "$(name 255 gif)" ] || [ ! -s "$(name 255 json)" ] || [ "${#entries[@]}" != 2 ]; then
  fail "a trace of 255 bytes beside a recording of 255: ${entries[*]}"
fi
rm -f ./0*

# The messages, word for word: the path as quoted() shows it.
odd=$'it\'s a\x01b'
shown="it\\'s a\\x01b"
mkdir "$odd.gif" && : >"$odd.gif/in the way"
mkdir "$odd-0002.png"
ln -s /dev/full "$odd.y4m"
# ARGUMENTS|STATUS|MESSAGE, with P for the odd path as given and Q for it shown
while IFS='|' read -r arguments status message; do
  read -r -a args <<<"${arguments//P/__P__}"
  args=("${args[@]//__P__/$odd}")
  expect_status "$status" "$record" --frames 3 "${args[@]}"
  want="flyby-record: ${message//Q/$shown}"
  [ "$(cat "$work/err")" = "$want" ] || fail "${arguments}: said '$(cat -v "$work/err")', not '$want'"
done <<'CASES'
--out no/P.gif|73|cannot create 'no/Q.gif': No such file or directory
--out no/P.png|73|cannot create 'no/Q.png': No such file or directory
--out P.gif|73|cannot open 'Q.gif': Is a directory
--out P.y4m|74|cannot write 'Q.y4m': No space left on device
--out P.png|74|cannot move the recording into place as 'Q-0002.png': Is a directory
--out z.gif --trace no/P.json|73|cannot create 'no/Q.json': No such file or directory
CASES
expect_only . "$odd-0002.png $odd.gif $odd.y4m "

# Moved into place over a folder that came while the recording was made.
"$record" --frames 100000 --pass-us 0 --out "late $odd.gif" 2>"$work/err" &
pid=$!
output_open() {
  local fd
  for fd in /proc/"$pid"/fd/*; do
    [[ $(readlink "$fd") == "$work/files/"* ]] && return 0
  done
  return 1
}
for _ in $(seq 600); do
  output_open && break
  sleep 0.05
done
# Held while the folder is made, so that the run cannot end first.
kill -STOP "$pid"
mkdir "late $odd.gif" && : >"late $odd.gif/in the way"
kill -CONT "$pid"
wait "$pid"
status=$?
pid=""
[ "$status" = 74 ] || fail "a folder in the way at the end: status $status, not 74"
want="flyby-record: cannot move the recording into place as 'late $shown.gif': Is a directory"
[ "$(cat "$work/err")" = "$want" ] || fail "a folder in the way: said '$(cat -v "$work/err")', not '$want'"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "record_names: all checks passed"
