#!/usr/bin/env bash
# The real program's CPU use while its window is open and idle, under Xvfb.
# Usage: bench/frame/idle_cpu.sh build/ui/flimbrel [seconds]
set -euo pipefail
program=$(realpath "$1")
seconds=${2:-10}
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -n "$((100 + $$ % 800))" -s '-screen 0 1280x800x24' bash -c '
  program=$1 seconds=$2
  "$program" & pid=$!
  sleep 2  # start-up is not idle time
  ticks=$(getconf CLK_TCK)
  cpu() { awk "{ print \$14 + \$15 }" /proc/$pid/stat; }
  before=$(cpu); start=$(date +%s.%N)
  sleep "$seconds"
  after=$(cpu); end=$(date +%s.%N)
  kill $pid
  awk -v c=$((after - before)) -v t=$ticks -v s="$start" -v e="$end" \
    "BEGIN { printf \"idle flimbrel: %.2f%% of one core over %.1f s\n\", 100 * c / t / (e - s), e - s }"
' bash "$program" "$seconds"
