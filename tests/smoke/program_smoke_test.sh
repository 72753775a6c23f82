#!/usr/bin/env bash
# Starts the real program under Xvfb, waits for its window, presses Esc and expects status 0.
# Arguments are passed to show that the program ignores its command line.
# Usage: program_smoke_test.sh path/to/flimbrel
set -euo pipefail
source "$(dirname "$0")/../../scripts/x_windows.sh"
program=$(realpath "$1")
in_private_x_server 60 "$0" "$program"
# The suite runs with the headless platform; this test needs a real X server. Were Qt to read
# the arguments, -platform would take the window off the X server.
QT_QPA_PLATFORM=xcb "$program" -platform offscreen -style windows --unknown-option file.bmp &
pid=$!
window=$(wait_for_window '^Flimbrel$') || { echo "no window titled Flimbrel"; kill $pid; exit 1; }
escape_until_ended $pid "$window"
