#!/usr/bin/env bash
# Builds the program and the simulated amplifier, then starts the program with the amplifier
# preloaded in place of hidapi. Extra variables (SIMAMP_*) configure the amplifier.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDSP_BUILD_TESTS=ON
cmake --build "$top/build" --target KorvaneDsp simamp_preload
LD_PRELOAD="$top/build/tests/libsimamp_preload.so" exec "$top/build/KorvaneDsp" "$@"
