#!/usr/bin/env bash
# The open dialog is placed by its outer frame, title bar and borders included: centred across
# the free area and a third of the way down the height left over, under a window manager
# (openbox) that frames it after it shows, at the same size, tall, every time it opens.
# Usage: dialog_placement_smoke_test.sh path/to/flimbrel [OPENINGS]   (10 unless given)
set -euo pipefail
source "$(dirname "$0")/../../scripts/x_windows.sh"
program=$(realpath "$1")
openings=${2:-10}
in_private_x_server $((60 + 3 * openings)) "$0" "$program" "$openings"
work=$(mktemp -d)
trap 'kill ${pid:-} ${wm:-} 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config

# Prints W H X Y of the outermost window holding the given one: the window manager's frame.
outer_geometry_of() {
  xwininfo -id "$(outer_window_of "$1")" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^  Width/ { w = $NF } /^  Height/ { h = $NF } END { print w, h, x, y }'
}

# Whether two numbers are at most a pixel apart (the halves of an odd size round either way).
within_a_pixel() { [ $(($1 - $2)) -ge -1 ] && [ $(($1 - $2)) -le 1 ]; }

openbox >/dev/null 2>&1 &
wm=$!
wait_for_window_manager || fail "openbox did not start"
cd "$work"
start_flimbrel "$program"
first_size=
for opening in $(seq "$openings"); do
  xdotool windowfocus --sync "$main" key ctrl+z
  dialog=$(wait_for_window '^Open$') || fail "no open dialog"
  wait_for_frame "$dialog" || fail "openbox did not frame the dialog"
  # The program moves the dialog by its frame once it hears of the frame: wait for the frame to
  # get to its place, its size and the free area read afresh each time. The deadline only ends a
  # wait for a move that never comes; the last reading then tells where the frame stayed.
  for _ in $(seq 300); do
    read -r w h x y < <(outer_geometry_of "$dialog")
    read -r fx fy fw fh < <(xprop -root _NET_WORKAREA | sed -E 's/.*= ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+).*/\1 \2 \3 \4/')
    want_x=$((fx + (fw - w) / 2)) want_y=$((fy + (fh - h) / 3))
    within_a_pixel "$x" "$want_x" && within_a_pixel "$y" "$want_y" && break
    sleep 0.1
  done
  echo "opening $opening: dialog frame ${w}x${h}+${x}+${y}; free area ${fw}x${fh}+${fx}+${fy}; wanted +${want_x}+${want_y}"
  [ "$w" -gt 0 ] && [ "$(xwininfo -id "$dialog" | awk '/^  Height/ { print $NF }')" -lt "$h" ] || fail "the dialog has no frame"
  within_a_pixel "$x" "$want_x" || fail "frame at x=$x, not $want_x"
  within_a_pixel "$y" "$want_y" || fail "frame at y=$y, not $want_y"
  # Five sixths of the free height inside the frame, and the size it was left at ever after.
  [ "$h" -ge $((fh * 5 / 6)) ] || fail "frame ${h} high, less than five sixths of ${fh}"
  [ -z "$first_size" ] && first_size="${w}x${h}"
  [ "${w}x${h}" = "$first_size" ] || fail "frame ${w}x${h}, not ${first_size} as at first"
  xdotool windowfocus --sync "$dialog" key Escape
  wait_until_closed '^Open$' || fail "Esc did not close the open dialog"
done
escape_until_ended "$pid" "$main"
echo "ok"
