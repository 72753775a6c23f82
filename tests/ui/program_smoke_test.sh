#!/usr/bin/env bash
# Starts the real program under Xvfb, waits for its window, presses Esc and expects status 0.
# Arguments are passed to show that the program ignores its command line.
set -euo pipefail
program=$1
# The suite runs with the headless platform; this test needs a real X server.
export QT_QPA_PLATFORM=xcb
# Another smoke test may start an X server at the same moment: search from a number of our own.
exec timeout 60 xvfb-run -a -n "$((100 + $$ % 800))" -s '-screen 0 1280x800x24' bash -c '
  program=$1
  # Were Qt to read these, -platform would take the window off the X server.
  "$program" -platform offscreen -style windows --unknown-option file.bmp &
  pid=$!
  source "$2"
  window=$(wait_for_window "^Flimbrel$") || { echo "no window titled Flimbrel"; kill $pid; exit 1; }
  # Esc until the program ends: the first press may come before the window has the focus.
  for _ in $(seq 20); do
    xdotool windowfocus --sync "$window" key Escape 2>/dev/null || true
    sleep 0.3
    kill -0 $pid 2>/dev/null || break
  done
  status=0
  wait $pid || status=$?
  echo "flimbrel exited with status $status"
  exit $status
' bash "$program" "$(realpath "$(dirname "$0")/../smoke/x_windows.sh")"
