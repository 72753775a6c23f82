#!/usr/bin/env bash
# What a screen reader hears of the real program under Xvfb, read over AT-SPI: the picture
# area is a picture, every control has its name, and the menu items say their captions with
# the shortcuts as key bindings, not as part of the name; in the open dialog, the notice over
# the list is told and the preview's picture is a picture.
# Usage: accessibility_smoke_test.sh path/to/flimbrel
set -euo pipefail
here=$(dirname "$0")
source "$here/../../scripts/x_windows.sh"
source "$here/session_bus.sh"
program=$(realpath "$1")
in_private_x_server 90 "$0" "$program"
in_private_session_bus 80 "$0" "$program"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

start_accessibility_bus
start_flimbrel "$program"
"$here/atspi_reader.py" window || fail "the window is not heard as it should be"
# The dialog on a folder typed into Look in (Alt+I) that is not there.
xdotool windowfocus --sync "$main" key ctrl+z
wait_for_window '^Open' >/dev/null || fail "the open dialog did not come up"
xdotool key alt+i ctrl+a
xdotool type --delay 10 "$work/nowhere"
xdotool key Return
"$here/atspi_reader.py" dialog || fail "the open dialog is not heard as it should be"
escape_until_ended "$pid" "$main"
