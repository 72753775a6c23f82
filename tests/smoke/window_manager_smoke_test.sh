#!/usr/bin/env bash
# The window's outer frame is 953 × 574 at (212, 122): bare on the X server, and framed by a
# window manager (openbox), whose title bar and borders then come out of the client area.
# Usage: window_manager_smoke_test.sh path/to/flimbrel
set -euo pipefail
source "$(dirname "$0")/../../scripts/x_windows.sh"
program=$(realpath "$1")
in_private_x_server 90 "$0" "$program"
expected="953x574+212+122"

# Prints WIDTHxHEIGHT+X+Y of a window on the screen.
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^  Width/ { w = $NF } /^  Height/ { h = $NF } END { printf "%sx%s+%s+%s\n", w, h, x, y }'
}

# Starts the program, prints its window's outer geometry once it has settled, ends it.
outer_geometry() {
  QT_QPA_PLATFORM=xcb "$program" &
  local pid=$! window last="" now
  window=$(wait_for_window '^Flimbrel$') || { echo "no window titled Flimbrel" >&2; kill $pid; return 1; }
  for _ in $(seq 30); do  # a window manager frames the window a moment after it shows
    sleep 0.2
    now=$(geometry_of "$(outer_window_of "$window")")
    [ "$now" = "$last" ] && break
    last=$now
  done
  echo "$now"
  escape_until_ended $pid "$window" >&2
}

status=0
bare=$(outer_geometry)
echo "no window manager: $bare"
[ "$bare" = "$expected" ] || { echo "expected $expected"; status=1; }

openbox --sm-disable &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
framed=$(outer_geometry)
echo "openbox: outer frame $framed"
[ "$framed" = "$expected" ] || { echo "expected $expected"; status=1; }
exit $status
