#!/usr/bin/env bash
# On a Wayland compositor with no keyboard or pointer (weston, headless), the open dialog opens
# with its name box, closes, and the program ends with status 0. Qt 6.4 crashed there when the
# name box first painted. Driven over AT-SPI, the one way in without input devices.
# Usage: wayland_smoke_test.sh path/to/flimbrel
set -euo pipefail
here=$(dirname "$0")
source "$here/../../scripts/x_windows.sh"
source "$here/session_bus.sh"
source "$here/weston.sh"
program=$(realpath "$1")
in_private_session_bus 90 "$0" "$program"
unset DISPLAY
work=$(mktemp -d)
chmod 700 "$work"
export XDG_RUNTIME_DIR=$work WAYLAND_DISPLAY=flimbrel-smoke
weston_pid=
trap '[ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null; rm -rf "$work"' EXIT

start_headless_weston "$work/weston.log" || { echo "FAIL: weston did not start"; exit 1; }

start_accessibility_bus
QT_QPA_PLATFORM=wayland "$program" 2>"$work/flimbrel.err" &
pid=$!
"$here/atspi_reader.py" open-and-close || { kill "$pid" 2>/dev/null; cat "$work/flimbrel.err"; exit 1; }
status=0
wait "$pid" || status=$?
echo "flimbrel exited with status $status"
[ "$status" -eq 0 ] || { grep -m5 -E 'QWayland|signal|#[0-9] ' "$work/flimbrel.err" || true; exit 1; }
