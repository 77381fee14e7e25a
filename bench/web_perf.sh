#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
# The browser page's costs:
#   - page weight: flyby.js and flyby.wasm gzip-compressed (goal: at most
#     60 kB together),
#   - main-thread time per frame in headless chromium against an empty
#     requestAnimationFrame loop in the same page (goal: at most 1 ms more),
#     bench/web_perf.js.
# Usage: bench/web_perf.sh BUILD-WEB-DIR [SECONDS]   (after tools/setup --web
# and the web build: emcmake cmake -S . -B build-web && cmake --build build-web)
set -euo pipefail
page=${1:?usage: web_perf.sh BUILD-WEB-DIR [SECONDS]}/web
total=0
for file in index.html flyby.js flyby.wasm; do
    bytes=$(wc -c <"$page/$file")
    packed=$(gzip -9c "$page/$file" | wc -c)
    printf '%-11s %7d bytes, %6d gzip-compressed\n' "$file" "$bytes" "$packed"
    [ "$file" = index.html ] || total=$((total + packed))
done
printf 'flyby.js + flyby.wasm: %d bytes gzip-compressed (goal: at most 61440)\n' "$total"
node "$(dirname "$0")/web_perf.js" "$page" "${2:-5}"
