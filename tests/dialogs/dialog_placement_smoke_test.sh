#!/usr/bin/env bash
# The open dialog is placed by its outer frame, title bar and borders included: centred across
# the free area and a third of the way down the height left over, under a window manager
# (openbox) that frames it after it shows.
# Usage: dialog_placement_smoke_test.sh path/to/flimbrel
set -euo pipefail
source "$(dirname "$0")/../../scripts/x_windows.sh"
program=$(realpath "$1")
in_private_x_server 90 "$0" "$program"
work=$(mktemp -d)
trap 'kill ${pid:-} ${wm:-} 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config

# Prints W H X Y of the outermost window holding the given one: the window manager's frame.
outer_geometry_of() {
  xwininfo -id "$(outer_window_of "$1")" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^  Width/ { w = $NF } /^  Height/ { h = $NF } END { print w, h, x, y }'
}

openbox >/dev/null 2>&1 &
wm=$!
sleep 1
cd "$work"
start_flimbrel "$program"
xdotool windowfocus --sync "$main" key ctrl+z
dialog=$(wait_for_window '^Open$') || fail "no open dialog"
last="" now=""
for _ in $(seq 30); do # the frame comes a moment after the dialog shows
  sleep 0.2
  now=$(outer_geometry_of "$dialog")
  [ "$now" = "$last" ] && break
  last=$now
done
read -r w h x y <<<"$now"
read -r fx fy fw fh < <(xprop -root _NET_WORKAREA | sed -E 's/.*= ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+).*/\1 \2 \3 \4/')
want_x=$((fx + (fw - w) / 2)) want_y=$((fy + (fh - h) / 3))
echo "dialog frame ${w}x${h}+${x}+${y}; free area ${fw}x${fh}+${fx}+${fy}; wanted +${want_x}+${want_y}"
[ "$w" -gt 0 ] && [ "$(xwininfo -id "$dialog" | awk '/^  Height/ { print $NF }')" -lt "$h" ] || fail "the dialog has no frame"
[ $((x - want_x)) -ge -1 ] && [ $((x - want_x)) -le 1 ] || fail "frame at x=$x, not $want_x"
[ $((y - want_y)) -ge -1 ] && [ $((y - want_y)) -le 1 ] || fail "frame at y=$y, not $want_y"
xdotool key Escape
sleep 0.3
escape_until_ended "$pid" "$main"
echo "ok"
