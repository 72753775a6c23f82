#!/usr/bin/env bash
# Every frame broken, looping at speed 2, in the real program under Xvfb: after OK on the
# error report, a person's Ctrl+S, click on Stop or Esc a quarter second later must work on
# the first try. Every wait has a deadline.
# Usage: error_trap_smoke_test.sh path/to/flimbrel
set -euo pipefail
program=$(realpath "$1")
source "$(dirname "$0")/../../scripts/x_windows.sh"
in_private_x_server 120 "$0" "$program"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/frames"
# One file that is not a bitmap; the others are missing, each failing with a text of its own.
echo "not a bitmap" >"$work/frames/junk.bmp"

pid=

# The report is captioned like the main window: it is the other visible window of that title.
report_window() {
  xdotool search --onlyvisible --name '^Flimbrel$' 2>/dev/null | grep -vx "$main" | head -1 || true
}

wait_for_report() {
  local id
  for _ in $(seq 100); do
    id=$(report_window)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Play, wait for the report, press OK; the caller acts a person's quarter second later.
play_until_report_then_ok() {
  xdotool windowfocus --sync "$main" key ctrl+a
  report=$(wait_for_report) || fail "no error report came up for broken frames"
  sleep 0.25
  xdotool windowfocus --sync "$report" key Return
  sleep 0.25
}

# Stopped playback raises no more errors: no report may come back.
expect_no_report_for() {
  for _ in $(seq "$1"); do
    [ -z "$(report_window)" ] || fail "$2: a report came back, playback was not stopped"
    sleep 0.1
  done
}

export XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p "$XDG_CONFIG_HOME" "$HOME"
start_flimbrel "$program"
sleep 0.5
xdotool windowfocus --sync "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"
menu=20

choose_frames "$work/frames" '"junk.bmp" "gone1.bmp" "gone2.bmp" "gone3.bmp"'

xdotool mousemove $((X + 24 + 8)) $((Y + menu + 328 + 8)) click 1   # Loop on
xdotool mousemove $((X + 16 + 100)) $((Y + menu + 272 + 30)) click 1 key Home   # speed 2
sleep 0.2

play_until_report_then_ok
xdotool windowfocus --sync "$main" key ctrl+s
expect_no_report_for 25 "Ctrl+S after OK"
echo "Ctrl+S stopped playback"

play_until_report_then_ok
xdotool mousemove $((X + 160 + 37)) $((Y + menu + 392 + 12)) click 1
expect_no_report_for 25 "a click on Stop after OK"
echo "a click on Stop stopped playback"

play_until_report_then_ok
escape_ends_it "Esc after OK did not end the program"
