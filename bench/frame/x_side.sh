#!/usr/bin/env bash
# Plays 1920 × 1080 frames in the Linux window on Xvfb (playback_probe) and meanwhile counts
# what reaches the X server in the picture's area, the window's part right of x = 296 (the
# menu bar's strip there is still), with bench/x11's flimbrel-x-damage-count at Xvfb's nominal
# 60 Hz. Prints the counter's lines, then the probe's.
# usage: bench/frame/x_side.sh PLAYBACK_PROBE COUNTER [SECONDS [SPEED]]
set -euo pipefail
probe=$(realpath "$1") counter=$(realpath "$2") seconds=${3:-10} speed=${4:-2}
QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1600x1000x24' bash -c '
  probe=$1 counter=$2 seconds=$3 speed=$4
  out=$(mktemp)
  "$probe" playing "$seconds" 1920 1080 "$speed" >"$out" 2>&1 &
  running=$!
  until window=$(xdotool search --name "^Flimbrel$" 2>/dev/null | head -n 1) && [ -n "$window" ]; do
    kill -0 $running 2>/dev/null || { cat "$out"; exit 1; }
    sleep 0.05
  done
  # The frames come into the page cache during the first seconds.
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$window")"
  "$counter" $((seconds - 3)) 60 "picture=$((X + 296)),$Y,$((WIDTH - 296)),$HEIGHT"
  wait $running
  cat "$out"
  rm -f "$out"' x-side "$probe" "$counter" "$seconds" "$speed"
