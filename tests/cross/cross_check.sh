#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# Builds encoded_frames and the frame dumper for other Debian architectures
# with Debian's cross compilers (statically, since nothing else is installed
# for them), runs them under qemu-user, and compares what they print and
# write with the native build's: every frame and every encoded byte must be
# the same on i386 (x87 arithmetic), arm64 (fused multiply-add within reach)
# and s390x (big-endian).
#   tests/cross/cross_check.sh BUILD [ARCH...]   BUILD: the native build folder
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${1:?usage: cross_check.sh BUILD [i686|aarch64|s390x...]}
shift
arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(i686 aarch64 s390x)
out=$native/cross
mkdir -p "$out"

# The device-free core and the encoders, as the native build compiles them.
sources=(src/figure/*.cpp src/platform/*.cpp src/app/*.cpp tests/support/headless_run.cpp
    src/system/{signals,system_calls,fd_byte_input,clock,settings,quoting}.cpp
    src/displays/terminal/{sixel_picture,pixel_picture,braille_picture}.cpp src/displays/recorder/gif_encoder.cpp)
flags=(-std=c++20 -O2 -ffp-contract=off -static -Isrc -Itests -w)

"$native/tests/encoded_frames" >"$out/native.txt"
clocks=(12:34:56 01:02:03.45 23:59:59.99)
for clock in "${clocks[@]}"; do
    "$native/tests/frame_dump" --every "$clock" 35 "$out/native-$clock.ppm"
done
"$native/tests/frame_dump" --every 12:34:56 5 "$out/native-error.ppm" 1E39

qemu_of() { case "$1" in i686) echo qemu-i386 ;; *) echo "qemu-$1" ;; esac; }

# check ARCH: builds and compares one architecture; says what differs.
check() {
    local arch=$1 qemu failed=0 clock
    qemu=$(qemu_of "$arch")
    { "$arch-linux-gnu-g++" "${flags[@]}" -o "$out/encoded_frames.$arch" tests/cross/encoded_frames.cpp "${sources[@]}" &&
        "$arch-linux-gnu-g++" "${flags[@]}" -o "$out/frame_dump.$arch" tests/frame_dump.cpp "${sources[@]}"; } ||
        { echo "FAIL: $arch: the cross build failed"; return 1; }
    if ! "$qemu" "$out/encoded_frames.$arch" >"$out/$arch.txt"; then
        echo "FAIL: $arch: encoded_frames did not run to its end"; failed=1
    elif ! diff -u "$out/native.txt" "$out/$arch.txt" >"$out/$arch.diff"; then
        echo "FAIL: $arch: the frames or their encodings differ from the native build's:"
        head -n 20 "$out/$arch.diff"; failed=1
    fi
    for clock in "${clocks[@]}"; do
        { "$qemu" "$out/frame_dump.$arch" --every "$clock" 35 "$out/$arch-$clock.ppm" &&
            cmp "$out/native-$clock.ppm" "$out/$arch-$clock.ppm"; } ||
            { echo "FAIL: $arch: frame_dump's frames at clock $clock differ"; failed=1; }
    done
    { "$qemu" "$out/frame_dump.$arch" --every 12:34:56 5 "$out/$arch-error.ppm" 1E39 &&
        cmp "$out/native-error.ppm" "$out/$arch-error.ppm"; } ||
        { echo "FAIL: $arch: the run-time error's screen differs"; failed=1; }
    [ "$failed" -ne 0 ] ||
        echo "$arch: $(grep -c ' frame ' "$out/$arch.txt") frames, their encodings and frame_dump's frames the same as native"
    return "$failed"
}

failed=0
pids=()
for arch in "${arches[@]}"; do
    check "$arch" >"$out/$arch.log" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
for arch in "${arches[@]}"; do cat "$out/$arch.log"; done
exit "$failed"
