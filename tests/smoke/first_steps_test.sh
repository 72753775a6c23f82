#!/usr/bin/env bash
# The README's first steps, literally, in a clean copy of the source tree: scripts/run.sh
# builds and starts the program; Ctrl+Z, go to build-run/demo, select every frame, Open, tick
# Loop, Play, watch the frames change, Esc, expect exit status 0.
# Usage: first_steps_test.sh SOURCE_DIR WORK_DIR
# WORK_DIR keeps the copy and its build between runs, so only the first run builds everything.
set -euo pipefail
source_dir=$(realpath "$1")
mkdir -p "$2"
work_dir=$(realpath "$2")
source "$(dirname "$0")/../../scripts/x_windows.sh"
in_private_x_server 900 "$0" "$source_dir" "$work_dir"

# What a clone holds: the tracked files and new ones not ignored, as they are now. tar keeps
# the times, so an unchanged file does not rebuild.
clone=$work_dir/clone
mkdir -p "$clone"
git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
  (cd "$source_dir" && tar --null -T - -cf -) | tar -xf - -C "$clone"
rm -rf "$clone/build-run/demo"

shots=$work_dir/shots
rm -rf "$shots" "$work_dir/home"
mkdir -p "$shots" "$work_dir/home"
failure_shot=$shots/failure.png
pid=

export HOME=$work_dir/home XDG_CONFIG_HOME=$work_dir/home/.config
unset QT_QPA_PLATFORM   # the suite runs headless; this is the real X server
cd "$clone"
scripts/run.sh >"$work_dir/run.log" 2>&1 &
pid=$!
# The first run builds the whole program before the window comes.
main=
while [ -z "$main" ]; do
  kill -0 $pid 2>/dev/null || { cat "$work_dir/run.log"; fail "scripts/run.sh ended before a window came"; }
  main=$(wait_for_window '^Flimbrel$') || true
done
shopt -s nullglob
frames=(build-run/demo/frame*.bmp)
[ ${#frames[@]} -eq 24 ] || fail "build-run/demo holds ${#frames[@]} frames, not 24"

sleep 0.5
xdotool windowfocus --sync "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"   # X, Y: the window's top-left
menu=20                                               # the menu bar's height above the client area
# The demo frames are 320 x 240, shown at (296, 0) of the client area.
frame_area="320x240+$((X + 296))+$((Y + menu))"
snap() { import -window root -crop "$frame_area" +repage "$shots/$1.png"; }
same() { [ "$(compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true)" = 0 ]; }

snap before
xdotool key ctrl+z
dialog=$(wait_for_window '^Open') || fail "Ctrl+Z did not open the dialog"
sleep 0.5
xdotool type --delay 10 build-run/demo
xdotool key Return
sleep 0.8
# Click the first frame, then Shift+End selects through the last: the list is longer than the
# dialog is tall. Rows start below a header, in the dialog's own coordinates.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + 170)) $((Y + 70)) click 1
sleep 0.3
xdotool key shift+End
sleep 0.3
xdotool key Return
wait_until_closed '^Open' || fail "Open did not close the dialog"

eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 24 + 8)) $((Y + menu + 328 + 8)) click 1   # Loop
xdotool windowfocus --sync "$main" key ctrl+a                       # Play
sleep 1
# At the default speed a frame is due every 12 ms, so shots a little apart show other frames.
for i in 1 2 3 4 5; do snap "playing$i"; sleep 0.15; done
for i in 1 2 3 4 5; do
  same before "playing$i" && fail "no frame on screen while playing (shot $i)"
done
changes=0
for i in 2 3 4 5; do same "playing$((i - 1))" "playing$i" || changes=$((changes + 1)); done
[ $changes -ge 2 ] || fail "the frames did not change while looping"
echo "frames shown while looping, $changes changes in 5 shots"

escape_until_ended $pid "$main"
