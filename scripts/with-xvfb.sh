#!/usr/bin/env bash
# Runs a command under an X server of its own (Xvfb), in place of `xvfb-run -a`, whose guess at
# a free display number lets two starts at the same moment meet on one display. Here the server
# takes a free number itself (-displayfd: it binds the display's sockets, moving on when one is
# taken) and writes the number only once it accepts connections, so the command never starts
# before its own server. A server that ends before it reports is started again.
#   scripts/with-xvfb.sh [--screen WxHxD] [--] COMMAND [ARG...]
# Exits with the command's status, or 125 ("the X server did not come up") when no server came.
set -uo pipefail

screen=1984x1404x24
while [ $# -gt 0 ]; do
  case "$1" in
    --screen) screen=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "with-xvfb: no command given" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX") || exit 125
server="" child=""
stop() {
  [ -n "$child" ] && kill "$child" 2>/dev/null
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Only holders of this cookie may connect to the server, as with xvfb-run.
export XAUTHORITY=$work/Xauthority
cookie=$(mcookie)
xauth -q -f "$XAUTHORITY" add :0 . "$cookie" 2>/dev/null

display=""
for attempt in 1 2 3; do
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset -auth "$XAUTHORITY" \
    3>"$work/display" 2>"$work/xvfb.log" </dev/null &
  server=$!
  for _ in $(seq 1 600); do
    # The number is written in one piece, ending with a newline, once the server is ready.
    if [ "$(wc -l <"$work/display")" -gt 0 ]; then
      display=$(head -n 1 "$work/display")
      break
    fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  [[ "$display" =~ ^[0-9]+$ ]] && break
  display=""
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  server=""
  echo "with-xvfb: start $attempt of the X server failed" >&2
done
if [ -z "$display" ]; then
  echo "with-xvfb: the X server did not come up; Xvfb said:" >&2
  tail -n 20 "$work/xvfb.log" >&2
  exit 125
fi
xauth -q -f "$XAUTHORITY" add ":$display" . "$cookie"

DISPLAY=":$display" "$@" <&0 &
child=$!
wait "$child"
status=$?
child=""
exit "$status"
