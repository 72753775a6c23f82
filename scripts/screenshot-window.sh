#!/usr/bin/env bash
# Makes the README's picture of the window playing the demo animation (docs/window.png): the
# real program under Xvfb, the demo frames chosen in the open dialog, Loop ticked, playing.
# Usage: scripts/screenshot-window.sh path/to/flimbrel path/to/flimbrel-make-demo output.png
set -euo pipefail
source "$(dirname "$0")/x_windows.sh"
program=$(realpath "$1")
make_demo=$(realpath "$2")
output=$(realpath "$3")
in_private_x_server 60 "$0" "$program" "$make_demo" "$output"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/demo"
"$make_demo" "$work/demo" >/dev/null

cd "$work"
export XDG_CONFIG_HOME=$work/config
trap 'kill ${pid:-} 2>/dev/null || true; rm -rf "$work"' EXIT
start_flimbrel "$program"
sleep 0.5
xdotool windowfocus --sync "$main" key ctrl+z
dialog=$(wait_for_window '^Open') || { echo "Ctrl+Z did not open the dialog"; exit 1; }
sleep 0.5
xdotool type --delay 10 "$work/demo"
xdotool key Return
sleep 0.8
# The first file of the detail view, then Shift+End: every frame.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + 170)) $((Y + 70)) click 1
sleep 0.3
xdotool key shift+End Return
wait_until_closed '^Open' || { echo "the open dialog did not close"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 24 + 8)) $((Y + 20 + 328 + 8)) click 1   # Loop, below the menu bar
xdotool mousemove 0 0
xdotool windowfocus --sync "$main" key ctrl+a                     # Play
sleep 1.3
import -window "$main" "$output"
escape_until_ended $pid "$main"
