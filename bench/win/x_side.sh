#!/usr/bin/env bash
# Plays 1080p in the Windows window under Wine on Xvfb with openbox (win_playback_probe), and
# meanwhile counts what reaches the X server in the picture's and the progress bar's areas
# (bench/x11's flimbrel-x-damage-count, at Xvfb's nominal 60 Hz). Prints the counter's lines,
# then the probe's. Extra arguments go to the probe after its frame count ("minimised"). The
# probe is told its own, Wine's server's and Xvfb's Linux process ids (FLIMBREL_WATCH_FILE), to
# split its window thread's long holds by what the scheduler counted.
# usage: bench/win/x_side.sh PROBE_EXE COUNTER [SECONDS [SPEED [PROBE_ARG]]]
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/build_dirs.sh
probe=$(realpath "$1") counter=$(realpath "$2") seconds=${3:-10} speed=${4:-2} extra=${5:-}
export WINEPREFIX=$PWD/$windows_build/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
xvfb-run -a -s '-screen 0 2200x1300x24' bash -c '
  probe=$1 counter=$2 seconds=$3 speed=$4 extra=$5
  openbox >/dev/null 2>&1 &
  sleep 1
  # Started first so that its process is known: it works in a folder named after the prefix.
  wineserver -p5 || true
  server_dir=server-$(printf "%s-%x" "$(stat -c %D "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  server=
  for pid in $(pgrep -x "wineserver(32|64)?"); do
    case $(readlink "/proc/$pid/cwd") in "$WINEPREFIX" | */"$server_dir") server=$pid ;; esac
  done
  out=$(mktemp) watch=$(mktemp)
  FLIMBREL_WATCH_FILE=$watch wine "$probe" "$seconds" "$speed" 24 $extra >"$out" 2>&1 &
  running=$!
  # The probe reads the ids when its warm-up ends: its own process is the one of this prefix.
  window=
  until [ -n "$window" ]; do
    kill -0 $running 2>/dev/null || { cat "$out"; exit 1; }
    for pid in $(pgrep -x win_playback_pr); do
      grep -qzx "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null && window=$pid
    done
    sleep 0.05
  done
  echo "window=$window wineserver=$server Xvfb=$(tr -d " " <"/tmp/.X${DISPLAY#:}-lock")" >"$watch.new"
  mv "$watch.new" "$watch"
  # The probe tells the areas once its warm-up is over and the measured seconds begin.
  until grep -q "^measuring" "$out"; do
    kill -0 $running 2>/dev/null || { cat "$out"; exit 1; }
    sleep 0.05
  done
  # Word-split on purpose: NAME=X,Y,WIDTH,HEIGHT for each area.
  # shellcheck disable=SC2046
  "$counter" $((seconds - 1)) 60 $(sed -n "s/^measuring [0-9]* s: //p" "$out")
  wait $running
  cat "$out"
  rm -f "$out" "$watch"' x-side "$probe" "$counter" "$seconds" "$speed" "$extra"
