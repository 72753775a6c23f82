#!/usr/bin/env bash
# Makes the README's picture of the open dialog with its preview (docs/open-dialog.png):
# the real program under Xvfb, four frames of a bouncing ball chosen, the fourth previewed.
# Usage: scripts/screenshot-open-dialog.sh path/to/flimbrel output.png
set -euo pipefail
source "$(dirname "$0")/x_windows.sh"
program=$(realpath "$1")
output=$(realpath "$2")
in_private_x_server 60 "$0" "$program" "$output"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=$work/frames
mkdir -p "$frames"
for i in 1 2 3 4 5 6; do
  x=$((30 + (i - 1) * 44)) y=$((150 - (i - 1) * (7 - i) * 8))
  convert -size 280x190 gradient:'#16325c'-'#4f86c6' -fill '#3a7d2c' -draw 'rectangle 0,170 280,190' \
    -fill '#ffb000' -stroke '#a05a00' -draw "circle $x,$y $((x + 18)),$y" -type TrueColor "BMP3:$frames/bounce_0$i.bmp"
done

cd "$work"
export XDG_CONFIG_HOME=$work/config
trap 'kill ${pid:-} 2>/dev/null || true; rm -rf "$work"' EXIT
start_flimbrel "$program"
sleep 0.5
xdotool windowfocus --sync "$main" key ctrl+z
sleep 1
dialog=$(xdotool search --onlyvisible --name '^Open' | head -1)
xdotool type --delay 10 "$frames"
xdotool key Return
sleep 0.8
# Click the first file, Shift-click the fourth; rows of the detail view are 18 pixels apart
# below a header, in the dialog's own coordinates.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
row() { echo $((X + 170)) $((Y + 70 + 18 * $1)); }
xdotool mousemove $(row 0) click 1
sleep 0.3
xdotool mousemove $(row 3) keydown shift click 1 keyup shift
xdotool mousemove 0 0
sleep 0.8
import -window "$dialog" "$output"
xdotool key Escape
wait_until_closed '^Open' || { echo "the open dialog did not close"; exit 1; }
escape_until_ended $pid "$main"
