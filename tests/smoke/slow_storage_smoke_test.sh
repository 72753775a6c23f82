#!/usr/bin/env bash
# The real program under Xvfb with its frames on storage that turns slow, then stops answering
# (the slow-storage library preloaded): Stop pressed while a slow read is under way acts at
# once, even when that read then brings up a report; with the storage hung, Esc still ends the
# program with status 0 at once.
# Usage: slow_storage_smoke_test.sh path/to/flimbrel path/to/libflimbrel_slow_storage.so
set -euo pipefail
source "$(dirname "$0")/../../scripts/x_windows.sh"
program=$(realpath "$1")
library=$(realpath "$2")
in_private_x_server 120 "$0" "$program" "$library"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=$work/frames
mkdir -p "$frames"
for name in A B C; do convert -size 64x48 xc:'#808080' -type TrueColor "BMP3:$frames/$name.bmp"; done
pid=

export XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p "$HOME"
export FLIMBREL_SLOW_FOLDER=$frames FLIMBREL_SLOW_CONTROL=$work/control
slow() { echo "$1" >"$work/control"; }
slow 0
LD_PRELOAD=$library start_flimbrel "$program"
trap 'slow 0; kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 0.5
choose_frames "$frames" '"A.bmp" "B.bmp" "C.bmp"'

# The files go, and every open takes 1.5 s before it fails: a report is on its way when Stop
# is pressed a person's moment after Play.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 24 + 8)) $((Y + 20 + 328 + 8)) click 1   # Loop
rm "$frames"/*.bmp
slow 1500
xdotool windowfocus --sync "$main" key ctrl+a
sleep 0.25
xdotool key ctrl+s
report=$(wait_for_window '^Flimbrel$' >/dev/null; for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Flimbrel$' 2>/dev/null | grep -vx "$main" | head -1 && break
  sleep 0.1
done)
[ -n "$report" ] || fail "the frame read late was never reported"
xdotool windowfocus --sync "$report" key Return
sleep 3   # stopped, nothing else falls due: no other report may come
others=$(xdotool search --onlyvisible --name '^Flimbrel$' 2>/dev/null | grep -vx "$main" || true)
[ -z "$others" ] || fail "playback went on after Stop: another report came"
echo "Stop acted at once; the late frame's report came, and nothing after it"

# The storage stops answering while playing: Esc ends the program at once, with status 0.
slow hang
xdotool windowfocus --sync "$main" key ctrl+a
sleep 0.5
status=0
escape_ends_it "Esc did not end the program while the storage hung" || status=$?
[ $status -eq 0 ] || fail "exit status $status"
