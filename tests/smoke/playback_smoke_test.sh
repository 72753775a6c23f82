#!/usr/bin/env bash
# The typical use, in the real program under Xvfb and driven only by keys and clicks:
# load three frames through the open dialog, play, see the frames on screen, loop and see
# them change, press Esc and expect exit status 0. Every wait has a deadline.
# Usage: playback_smoke_test.sh path/to/flimbrel
set -euo pipefail
source "$(dirname "$0")/../../scripts/x_windows.sh"
program=$(realpath "$1")
in_private_x_server 120 "$0" "$program"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frames=$work/frames
mkdir -p "$frames" "$work/start"
# Three distinct 24-bit frames.
convert -size 200x150 xc:'#ff0000' -type TrueColor "BMP3:$frames/A.bmp"
convert -size 200x150 xc:'#00ff00' -type TrueColor "BMP3:$frames/B.bmp"
convert -size 200x150 xc:'#0000ff' -type TrueColor "BMP3:$frames/C.bmp"

pid=

# The colour at a point of the screen, as "r,g,b".
colour_at() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}

# Waits up to 5 s for the point to show the colour: a window that a dialog uncovered may
# take a moment to repaint.
expect_colour() {
  local want=$1 x=$2 y=$3 what=$4 got
  for _ in $(seq 25); do
    got=$(colour_at "$x" "$y")
    [ "$got" = "$want" ] && return 0
    sleep 0.2
  done
  fail "$what: the screen shows $got, not $want"
}

# Chooses frames in the open dialog: optionally go to a folder first, then type the names.
choose_in_dialog() {
  local folder=$1 names=$2 dialog
  xdotool key ctrl+z
  dialog=$(wait_for_window '^Open') || fail "the open dialog did not come up"
  sleep 0.5
  if [ -n "$folder" ]; then
    xdotool type --delay 10 "$folder"
    xdotool key Return
    sleep 0.5
  fi
  # Replace whatever the name box holds (a reopened dialog fills in the last first file).
  xdotool key ctrl+a
  xdotool type --delay 10 "$names"
  xdotool key Return
  wait_until_closed '^Open' || fail "the open dialog did not close after choosing $names"
}

cd "$work/start"
# The program must leave the user's config folder alone (Qt's file dialog would save its state there).
export XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p "$XDG_CONFIG_HOME" "$HOME"
start_flimbrel "$program"
sleep 0.5
xdotool windowfocus --sync "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"   # X, Y: the window's top-left
menu=20                                               # the menu bar's height above the client area
# A point inside the frames once shown: the image sits at (296, 0) of the client area.
px=$((X + 296 + 100)) py=$((Y + menu + 75))
red=255,0,0 green=0,255,0 blue=0,0,255

background=$(colour_at $px $py)
echo "before loading: $background"
case $background in $red|$green|$blue) fail "a frame is on screen before any was loaded";; esac

choose_in_dialog "$frames" '"A.bmp" "B.bmp" "C.bmp"'
expect_colour "$background" $px $py "loading alone must not show a frame"
xdotool key ctrl+a                                    # Play: B, C, then A ends it
expect_colour "$red" $px $py "after playing A B C, A (red) should stay"
echo "played A B C, ended on A"

# Reopened, the dialog is in the frames' folder with A.bmp filled in: names alone will do.
choose_in_dialog "" '"C.bmp" "A.bmp" "B.bmp"'
expect_colour "$red" $px $py "loading must leave the last frame on screen"
xdotool key ctrl+a
expect_colour "$blue" $px $py "after playing C A B, C (blue) should stay"
echo "played C A B, ended on C"

# Loop on (the check box "Loop" at (24, 328) in the client area), play, and watch it change.
xdotool mousemove $((X + 24 + 8)) $((Y + menu + 328 + 8)) click 1
xdotool windowfocus --sync "$main" key ctrl+a
seen=""
for _ in $(seq 12); do
  colour=$(colour_at $px $py)
  case $colour in $red|$green|$blue) ;; *) fail "a frame showed $colour, which is none of the three";; esac
  case " $seen " in *" $colour "*) ;; *) seen="$seen $colour";; esac
done
echo "while looping the screen showed:$seen"
[ "$(echo $seen | wc -w)" -ge 2 ] || fail "the frames did not change while looping"

xdotool key Escape
status=0
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && { kill $pid; fail "Esc did not end the program"; }
wait $pid || status=$?
echo "flimbrel exited with status $status"
written=$(find "$XDG_CONFIG_HOME" "$HOME" -type f)
[ -z "$written" ] || fail "the program wrote settings: $written"
exit $status
