#!/usr/bin/env bash
# Screenshots of the program with the simulated amplifier.
#
# Whole window (default): starts the real program under Xvfb with the simulated amplifier
# preloaded, waits until the amplifier's record and model are loaded, and grabs the program's
# window to a PNG file.
#   scripts/screenshot.sh [--out FILE] [--pid 0x0101|0x0102|0x0103|none] [--scale R | --size WxH]
#                         [--lang 0|1|2] [--click X,Y ...] [--keys TEXT]
#     --out    the PNG file (default shots/window-<pid>-<W>x<H>-lang<L>.png)
#     --pid    the amplifier's product id, or none for no amplifier (default 0x0103)
#     --scale  window size as a multiple of the design size 1244 x 860 (1.5 gives 1866 x 1290)
#     --size   window size in pixels
#     --lang   0 English, 1 Chinese, 2 German (the stored language at start; default 0)
#     --click  click at a design-size point of the window (scaled with it) before the grab, to
#              open a menu, a list or a window (grabbed with the window); may be given more
#              than once
#     --keys   type TEXT into the window before the grab (e.g. the diagnostic word)
#     --open   open a window through the menu bar before the grab: router (INPUT MIXER),
#              noisegate or about (their SETTINGS entries)
# Exits non-zero when the window or the load never came.
#
# Single panels (--panels): renders each built panel and control offscreen on its own, for
# windows no command opens yet; the remaining options go to the panelshots program:
#   scripts/screenshot.sh --panels [--out DIR] [--ratio R | --xratio X --yratio Y] [--lang 0|1|2]
#                         [--pid 0x0101|0x0102|0x0103] [--outputs N] [--only NAME,...] [--list]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"

prepare_build() {
  "$top/scripts/install-deps.sh"
  # An existing tree keeps its own configuration; a new one is made for release.
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDSP_BUILD_TESTS=ON >/dev/null
  cmake --build "$build" --target "$@" >/dev/null
}

if [ "${1:-}" = "--panels" ]; then
  shift
  prepare_build panelshots
  QT_QPA_PLATFORM=offscreen exec "$build/tests/panelshots" "$@"
fi

# ---- inside Xvfb ------------------------------------------------------------------------------
if [ "${1:-}" = "--inside-xvfb" ]; then
  shift
  out=$1 pid=$2 width=$3 height=$4 lang=$5 keys=$6 open=$7
  shift 7
  clicks=("$@")
  work=$(mktemp -d)
  app=""
  cleanup() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
    rm -rf "$work"
  }
  trap cleanup EXIT

  # A settings folder and runtime folder of its own: the stored language, and no clash with a
  # running instance.
  mkdir -p "$work/config/orvk" "$work/runtime"
  chmod 700 "$work/runtime"
  printf '[Start]\nLanguage=%s\n' "$lang" >"$work/config/orvk/tamx.conf"
  transcript="$work/wire.txt"
  : >"$transcript"
  if [ "$pid" = "none" ]; then
    amp=(SIMAMP_ABSENT=1)
  else
    amp=(SIMAMP_PID="$pid")
  fi
  env XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
    ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 \
    SIMAMP_TRANSCRIPT="$transcript" "${amp[@]}" LD_PRELOAD="$build/tests/libsimamp_preload.so" \
    "$build/KorvaneDsp" >"$work/app.log" 2>&1 &
  app=$!

  # The program's main window: its largest visible window.
  wid=""
  for _ in $(seq 1 300); do
    if ! kill -0 "$app" 2>/dev/null; then
      echo "screenshot: the program ended before its window came" >&2
      tail -n 20 "$work/app.log" >&2
      exit 1
    fi
    best=0
    for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null || true); do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      if [ $((WIDTH * HEIGHT)) -gt "$best" ]; then best=$((WIDTH * HEIGHT)); wid=$w; fi
    done
    [ -n "$wid" ] && [ "$best" -ge $((1000 * 700)) ] && break
    wid=""
    sleep 0.1
  done
  if [ -z "$wid" ]; then
    echo "screenshot: the program's window never came" >&2
    exit 1
  fi

  # The load is complete once the amplifier has answered the model request that follows it.
  if [ "$pid" != "none" ]; then
    loaded=""
    for _ in $(seq 1 300); do
      if grep -Eq 'A> ok +60000301' "$transcript"; then loaded=1; break; fi
      sleep 0.1
    done
    if [ -z "$loaded" ]; then
      echo "screenshot: the amplifier's record never loaded" >&2
      exit 1
    fi
  fi

  xdotool windowmove "$wid" 0 0
  xdotool windowsize "$wid" "$width" "$height"
  for _ in $(seq 1 50); do
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "$WIDTH" = "$width" ] && [ "$HEIGHT" = "$height" ] && break
    sleep 0.1
  done
  # Quiet once the wire has been still for a second: reloads that typing or a click started are
  # over and the views have refreshed.
  wait_quiet() {
    local last=-1 still=0 size
    for _ in $(seq 1 300); do
      size=$(stat -c %s "$transcript")
      if [ "$size" = "$last" ]; then still=$((still + 1)); else still=0; fi
      last=$size
      [ "$still" -ge 10 ] && return 0
      sleep 0.1
    done
  }
  wait_quiet
  if [ -n "$keys" ]; then
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool type --window "$wid" --delay 30 "$keys"
  fi
  for c in "${clicks[@]}"; do
    x=$(( ${c%,*} * width / 1244 )) y=$(( ${c#*,} * height / 860 ))
    xdotool mousemove --window "$wid" "$x" "$y" click 1
    sleep 0.5
  done
  # The menu bar's buttons at their design-size centres; a SETTINGS entry is reached with the
  # keyboard (its position in the menu depends on the font).
  click_design() {
    xdotool mousemove --window "$wid" $(( $1 * width / 1244 )) $(( $2 * height / 860 )) click 1
    sleep 0.5
  }
  settings_entry() {
    click_design 1179 53
    for _ in $(seq 1 "$1"); do xdotool key Down; sleep 0.05; done
    xdotool key Return
    sleep 0.5
  }
  case "$open" in
    router) click_design 969 53 ;;
    noisegate) settings_entry 6 ;;
    about) settings_entry 7 ;;
  esac
  wait_quiet
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  gx=$X gy=$Y gx2=$((X + WIDTH)) gy2=$((Y + HEIGHT))
  # An opened window, menu or list is grabbed together with the main window: the rectangle
  # holding them all.
  if [ -n "$open" ] || [ ${#clicks[@]} -gt 0 ]; then
    for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null || true); do
      [ "$w" = "$wid" ] && continue
      eval "$(xdotool getwindowgeometry --shell "$w")"
      [ "$WIDTH" -gt 50 ] && [ "$HEIGHT" -gt 50 ] || continue
      [ "$X" -lt "$gx" ] && gx=$X
      [ "$Y" -lt "$gy" ] && gy=$Y
      [ $((X + WIDTH)) -gt "$gx2" ] && gx2=$((X + WIDTH))
      [ $((Y + HEIGHT)) -gt "$gy2" ] && gy2=$((Y + HEIGHT))
    done
  fi
  mkdir -p "$(dirname "$out")"
  XDG_RUNTIME_DIR="$work/runtime" "$build/tests/grabwindow" "$gx" "$gy" $((gx2 - gx)) $((gy2 - gy)) "$out"
  echo "$out"
  exit 0
fi

# ---- options ----------------------------------------------------------------------------------
out="" pid=0x0103 width=1244 height=860 lang=0 keys="" open=""
clicks=()
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=$2; shift 2 ;;
    --pid) pid=$2; shift 2 ;;
    --scale) width=$(awk -v r="$2" 'BEGIN { printf "%d", 1244 * r }')
             height=$(awk -v r="$2" 'BEGIN { printf "%d", 860 * r }'); shift 2 ;;
    --size) width=${2%x*}; height=${2#*x}; shift 2 ;;
    --lang) lang=$2; shift 2 ;;
    --click) clicks+=("$2"); shift 2 ;;
    --keys) keys=$2; shift 2 ;;
    --open) open=$2; shift 2 ;;
    -h|--help) sed -n '2,28p' "$0"; exit 0 ;;
    *) echo "screenshot: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
case "$pid" in none|0x0101|0x0102|0x0103) ;; *) echo "screenshot: --pid takes 0x0101, 0x0102, 0x0103 or none" >&2; exit 2 ;; esac
case "$open" in ""|router|noisegate|about) ;; *) echo "screenshot: --open takes router, noisegate or about" >&2; exit 2 ;; esac
[[ "$width" =~ ^[0-9]+$ && "$height" =~ ^[0-9]+$ && "$width" -gt 0 && "$height" -gt 0 ]] ||
  { echo "screenshot: bad window size ${width}x${height}" >&2; exit 2; }
[ -n "$out" ] || out="$top/shots/window-$pid-${width}x${height}-lang$lang.png"
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac

prepare_build KorvaneDsp simamp_preload grabwindow
# The screen leaves room for the window at 1.5 times the design size and more.
screen_w=$(( width > 1920 ? width + 64 : 1984 ))
screen_h=$(( height > 1340 ? height + 64 : 1404 ))
exec "$top/scripts/with-xvfb.sh" --screen "${screen_w}x${screen_h}x24" \
  "$0" --inside-xvfb "$out" "$pid" "$width" "$height" "$lang" "$keys" "$open" "${clicks[@]}"
