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

# With fewer open files allowed than Qt and the readers need, the program says so in one line
# and ends, rather than opening a window that cannot paint its dialogs.
status=0
message=$(QT_QPA_PLATFORM=xcb prlimit --nofile=18 "$program" 2>&1 >/dev/null) || status=$?
echo "with 18 open files allowed: status $status, \"$message\""
[ "$status" -eq 1 ] || fail "status $status, not 1"
[ "$message" = "flimbrel: the system allows 18 open files; Flimbrel needs 64" ] || fail "said: $message"
