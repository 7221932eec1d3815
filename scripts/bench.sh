#!/usr/bin/env bash
# Builds and runs the benchmarks (optimised build, no sanitizers).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDSP_BUILD_BENCH=ON
cmake --build "$top/build-bench"
for b in "$top"/build-bench/bench/bench_*; do
  [ -x "$b" ] && QT_QPA_PLATFORM=offscreen "$b"
done
