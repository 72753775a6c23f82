#!/usr/bin/env bash
# The real program's CPU use while its window is open and idle, under Xvfb. With "one-frame",
# a list of one frame is loaded and played first: the pass ends at once, and what stays on
# screen afterwards (the frame, a full progress bar) must cost nothing.
# Usage: bench/frame/idle_cpu.sh build/ui/flimbrel [seconds] [one-frame]
set -euo pipefail
source "$(dirname "$0")/../../scripts/x_windows.sh"
program=$(realpath "$1")
seconds=${2:-10}
mode=${3:-}
in_private_x_server $((seconds + 60)) "$0" "$program" "$seconds" "$mode"
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
main=$(wait_for_window '^Flimbrel$') || { echo "no window titled Flimbrel"; exit 1; }
if [ "$mode" = one-frame ]; then
  convert -size 64x64 xc:red "BMP3:$work/one.bmp"
  xdotool windowfocus --sync "$main" key ctrl+z
  wait_for_window '^Open' >/dev/null || { echo "Ctrl+Z did not open the dialog"; exit 1; }
  sleep 0.5
  xdotool type --delay 10 "$work/one.bmp"
  xdotool key Return
  wait_until_closed '^Open' || { echo "the open dialog did not close"; exit 1; }
  xdotool windowfocus --sync "$main" key ctrl+a
fi
sleep 2  # start-up is not idle time
ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(cpu)
start=$(date +%s.%N)
sleep "$seconds"
after=$(cpu)
end=$(date +%s.%N)
awk -v c=$((after - before)) -v t="$ticks" -v s="$start" -v e="$end" -v m="${mode:+ after a one-frame pass}" \
  'BEGIN { printf "idle flimbrel%s: %.2f%% of one core over %.1f s\n", m, 100 * c / t / (e - s), e - s }'
escape_until_ended $pid "$main" >/dev/null
