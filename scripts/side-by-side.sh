#!/usr/bin/env bash
# Runs copies of a ctest selection at the same moment in one build tree and checks that every
# copy passes and that nothing is left in the temporary folder afterwards (each run gets a fresh
# TMPDIR of its own, so other work on the machine cannot confuse the count).
#   scripts/side-by-side.sh [--build DIR] [--copies N] [-- CTEST ARGS...]
# Default: two copies of the whole-program tests (ctest -L e2e).
# By hand, the whole suite twice at once: scripts/side-by-side.sh -- -j8
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-asan"
copies=2
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --copies) copies=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "side-by-side: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || set -- -L e2e
[ -f "$build/CTestTestfile.cmake" ] || { echo "side-by-side: no test tree in $build" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/side-by-side.XXXXXX") || exit 1
logs="$build/side-by-side"
mkdir -p "$logs"
pids=()
start=$(date +%s)
for i in $(seq 1 "$copies"); do
  (cd "$build" && TMPDIR=$tmp QT_QPA_PLATFORM=offscreen ctest --output-on-failure "$@" </dev/null \
    >"$logs/copy-$i.log" 2>&1) &
  pids+=($!)
done
failed=0
for i in $(seq 1 "$copies"); do
  if wait "${pids[$((i - 1))]}"; then
    echo "copy $i passed: $(grep -E 'tests passed' "$logs/copy-$i.log")"
  else
    echo "copy $i FAILED (whole output in $logs/copy-$i.log):"
    grep -E 'FAIL!|\*\*\*Failed|Timeout|with-xvfb:|tests passed' "$logs/copy-$i.log" | head -n 40
    failed=1
  fi
done
echo "side-by-side: $copies copies of ctest $* in $(( $(date +%s) - start )) s"
left=$(cd "$tmp" && ls -A)
if [ -n "$left" ]; then
  echo "side-by-side: left in the temporary folder $tmp:"
  printf '  %s\n' $left
  failed=1
else
  rm -rf "$tmp"
  echo "side-by-side: nothing left in the temporary folder"
fi
exit "$failed"
