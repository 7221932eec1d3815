#!/usr/bin/env bash
# Builds and runs the benchmarks (optimised build, no sanitizers).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDSP_BUILD_BENCH=ON
cmake --build "$top/build-bench"
for b in "$top"/build-bench/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  if [ "$(basename "$b")" = bench_startup ]; then
    # Starts the real program and a bare window: it needs an X server of its own.
    "$top/scripts/with-xvfb.sh" "$b"
  else
    QT_QPA_PLATFORM=offscreen "$b"
  fi
done
