#!/usr/bin/env bash
# Runs a test command with a temporary folder of its own (TMPDIR) and checks what it leaves
# there: "nothing" when it passes; "kept" when it fails: its own folder, named in its output.
#   tests/harness/leaves-nothing.sh nothing|kept COMMAND [ARG...]
set -uo pipefail
expect=$1
shift
tmp=$(mktemp -d "${TMPDIR:-/tmp}/leaves-nothing.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT

output=$(TMPDIR=$tmp "$@" 2>&1)
status=$?
left=$(cd "$tmp" && ls -A)
case "$expect" in
  nothing)
    if [ "$status" -ne 0 ]; then
      printf '%s\n' "$output"
      echo "leaves-nothing: the command failed ($status)"
      exit 1
    fi
    if [ -n "$left" ]; then
      echo "leaves-nothing: left behind: $left"
      exit 1
    fi ;;
  kept)
    if [ "$status" -eq 0 ]; then
      echo "leaves-nothing: the command was to fail, and passed"
      exit 1
    fi
    if [ "$(printf '%s\n' "$left" | grep -c .)" -ne 1 ] || [[ "$left" != dsptest-* ]]; then
      echo "leaves-nothing: a failed run keeps one dsptest-* folder; left: ${left:-nothing}"
      exit 1
    fi
    if ! grep -qF "$tmp/$left" <<<"$output"; then
      printf '%s\n' "$output"
      echo "leaves-nothing: the output never names the kept folder $tmp/$left"
      exit 1
    fi ;;
  *) echo "leaves-nothing: expect nothing or kept" >&2; exit 2 ;;
esac
echo "leaves-nothing: $expect, as expected"
