#!/usr/bin/env bash
# Renders the built panels and controls to PNG files with the simulated amplifier loaded.
#   scripts/screenshot.sh [--out DIR] [--ratio R | --xratio X --yratio Y] [--lang 0|1|2]
#                         [--pid 0x0101|0x0102|0x0103] [--outputs N] [--only NAME,...]
# Each panel is grabbed offscreen on its own; the files are <out>/<name>.png (default out: shots/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
build="$top/build"
# An existing tree keeps its own configuration; a new one is made for release.
[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDSP_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --target panelshots >/dev/null
QT_QPA_PLATFORM=offscreen exec "$build/tests/panelshots" "$@"
