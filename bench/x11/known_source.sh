#!/usr/bin/env bash
# Checks flimbrel-x-damage-count against a known source on Xvfb: flimbrel-x-paced-pictures shows
# RATE new pictures a second in a WIDTH × HEIGHT window, and the counter, started once the
# source runs and stopped before it ends, must count RATE new pictures a second there. Prints
# the counter's lines, then the source's.
# usage: bench/x11/known_source.sh COUNTER SOURCE [SECONDS [RATE [WIDTH HEIGHT [shm]]]]
set -euo pipefail
counter=$(realpath "$1") source=$(realpath "$2") seconds=${3:-10} rate=${4:-60} width=${5:-1296} height=${6:-1000}
shm=${7:-}
xvfb-run -a -s '-screen 0 2200x1300x24' bash -c '
  counter=$1 source=$2 seconds=$3 rate=$4 width=$5 height=$6 shm=$7
  out=$(mktemp)
  "$source" "$seconds" "$rate" "$width" "$height" $shm >"$out" 2>&1 &
  running=$!
  sleep 1
  "$counter" $((seconds - 2)) 60 "picture=0,0,$width,$height"
  wait $running
  cat "$out"
  rm -f "$out"' known-source "$counter" "$source" "$seconds" "$rate" "$width" "$height" "$shm"
