#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own tree and runs each for a bounded time.
#   ./scripts/fuzz.sh [SECONDS] [TARGET...]     (default 300 seconds each, every target)
# Each run starts from the seed corpus in tests/fuzz/corpus/<area>/ and keeps what it learns in
# build-fuzz/corpus/<area>/; a finding is written to build-fuzz/findings/ and fails the script.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
seconds=${1:-300}
shift || true
build="$top/build-fuzz"
launcher=$(command -v ccache || true)
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDSP_FUZZ=ON -DDSP_BUILD_TESTS=OFF \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_C_COMPILER_LAUNCHER="$launcher" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$top"/tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp | sed 's/^fuzz_//')"); done
fi
cmake --build "$build" --target $(printf 'fuzz_%s ' "${targets[@]}")
mkdir -p "$build/findings"
status=0
for area in "${targets[@]}"; do
  corpus="$build/corpus/$area"
  mkdir -p "$corpus"
  echo "== fuzz_$area for ${seconds}s"
  # One at a time: the machine is shared. Qt's debug lines are noise at this rate.
  QT_LOGGING_RULES='*.debug=false' QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
    "$build/tests/fuzz/fuzz_$area" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/findings/$area-" "$corpus" "$top/tests/fuzz/corpus/$area" \
      2>"$build/fuzz_$area.log" || status=1
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^(==[0-9]+==ERROR|SUMMARY)|Test unit written' \
    "$build/fuzz_$area.log" || true
done
exit $status
