#!/usr/bin/env bash
# Plays WIDTH × HEIGHT frames (1920 × 1080 unless told) in the Linux window on Xvfb
# (playback_probe), with openbox when asked and the window as large as the frame and the screen
# allow ("fit"), and meanwhile counts what reaches the X server in the picture's area with
# bench/x11's flimbrel-x-damage-count at Xvfb's nominal 60 Hz. The probe tells the area
# (Image1's visible part) once the frames are written and playback has begun: counting from an
# earlier moment would take the seconds before playback into the rates.
# COUNTER_CORES=LIST runs the counter on those cores alone (taskset). Prints the counter's lines,
# then the probe's.
# usage: bench/frame/x_side.sh PLAYBACK_PROBE COUNTER [SECONDS [SPEED [WIDTH HEIGHT [openbox] [fit]]]]
set -euo pipefail
probe=$(realpath "$1") counter=$(realpath "$2") seconds=${3:-10} speed=${4:-2}
width=${5:-1920} height=${6:-1080} manager="" fit=""
for word in "${@:7}"; do
  case $word in
    openbox) manager=openbox ;;
    fit) fit=fit ;;
    *) echo "x_side.sh: openbox or fit, not '$word'" >&2; exit 2 ;;
  esac
done
pin=()
[ -n "${COUNTER_CORES:-}" ] && pin=(taskset -c "$COUNTER_CORES")
QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1600x1000x24' bash -c '
  probe=$1 counter=$2 seconds=$3 speed=$4 width=$5 height=$6 manager=$7 fit=$8
  shift 8
  if [ "$manager" = openbox ]; then
    openbox >/dev/null 2>&1 &
    sleep 1
  fi
  out=$(mktemp)
  "$probe" playing "$seconds" "$width" "$height" "$speed" $fit >"$out" 2>&1 &
  running=$!
  until grep -q "^measuring" "$out"; do
    kill -0 $running 2>/dev/null || { cat "$out"; exit 1; }
    sleep 0.05
  done
  # Word-split on purpose: NAME=X,Y,WIDTH,HEIGHT.
  # shellcheck disable=SC2046
  "$@" "$counter" $((seconds - 1)) 60 $(sed -n "s/^measuring [0-9.]* s: //p" "$out")
  wait $running
  grep -v "^measuring" "$out"
  rm -f "$out"' x-side "$probe" "$counter" "$seconds" "$speed" "$width" "$height" "$manager" "$fit" "${pin[@]}"
