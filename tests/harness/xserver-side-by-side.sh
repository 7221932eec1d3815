#!/usr/bin/env bash
# Starts COPIES commands under X servers of their own at the same moment, each keeping its
# server for a different time, and checks that each had a server of its own that answered from
# its first moment to its last. Two starts that meet on one display show here: both name the
# same display, or the one left behind loses its server when the other ends.
#   tests/harness/xserver-side-by-side.sh COPIES LAUNCHER [LAUNCHER ARGS...]
set -uo pipefail
copies=$1
shift
out=$(mktemp -d "${TMPDIR:-/tmp}/side-by-side.XXXXXX") || exit 1
trap 'rm -rf "$out"' EXIT

# Answers at once, then again after holding the server for a while; its display is noted.
probe='xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "no server at the start on $DISPLAY"; exit 3; }
echo "$DISPLAY" >"$1"
sleep "$2"
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "server gone at the end on $DISPLAY"; exit 4; }'

pids=()
for i in $(seq 1 "$copies"); do
  "$@" sh -c "$probe" probe "$out/display.$i" "$(awk -v i="$i" 'BEGIN { printf "%.1f", 0.3 * i }')" \
    >"$out/log.$i" 2>&1 &
  pids+=($!)
done
failed=0
for i in $(seq 1 "$copies"); do
  if ! wait "${pids[$((i - 1))]}"; then
    echo "copy $i failed: $(tail -n 3 "$out/log.$i")"
    failed=1
  fi
done
shared=$(cat "$out"/display.* 2>/dev/null | sort | uniq -d)
if [ -n "$shared" ]; then
  echo "copies met on display(s): $shared"
  failed=1
fi
[ "$failed" = 0 ] && echo "$copies copies, each on a server of its own: $(cat "$out"/display.* | sort -V | tr '\n' ' ')"
exit "$failed"
