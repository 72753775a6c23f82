#!/usr/bin/env bash
# The window's outer frame is 953 × 574 at (212, 122): bare on the X server, and framed by a
# window manager (openbox), whose title bar and borders then come out of the client area. The
# extents Weston's X11 manager tells, which hold its invisible shadow, take nothing from it:
# told by a stand-in, and by weston itself on its Xwayland.
# Usage: window_manager_smoke_test.sh path/to/flimbrel
set -euo pipefail
here=$(dirname "$0")
source "$here/../../scripts/x_windows.sh"
source "$here/weston.sh"
program=$(realpath "$1")
in_private_x_server 90 "$0" "$program"
expected="953x574+212+122"

# Prints WIDTHxHEIGHT+X+Y of a window on the screen.
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^  Width/ { w = $NF } /^  Height/ { h = $NF } END { printf "%sx%s+%s+%s\n", w, h, x, y }'
}

# Starts the program, prints its window's outer geometry, ends it. Under a window manager the
# frame is waited for first; then the geometry is read until it is the expected one, and the
# deadline only ends a wait for a place the window never gets to.
outer_geometry() {
  QT_QPA_PLATFORM=xcb "$program" &
  local pid=$! window now
  window=$(wait_for_window '^Flimbrel$') || { echo "no window titled Flimbrel" >&2; kill $pid; return 1; }
  if [ -n "${wm:-}" ] && ! wait_for_frame "$window"; then
    echo "the window manager did not frame the window" >&2
  fi
  for _ in $(seq 300); do
    now=$(geometry_of "$(outer_window_of "$window")")
    [ "$now" = "$expected" ] && break
    sleep 0.1
  done
  echo "$now"
  escape_until_ended $pid "$window" >&2
}

status=0
bare=$(outer_geometry)
echo "no window manager: $bare"
[ "$bare" = "$expected" ] || { echo "expected $expected"; status=1; }

# A stand-in manager that frames nothing but names itself on the root and tells the extents
# Weston's X11 manager tells (38, 38, 59, 38: its shadow with its border and title bar): under
# Weston's name they are no frame that takes room from the client area; under another they are.
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
xprop -root -f _NET_SUPPORTING_WM_CHECK 32x -set _NET_SUPPORTING_WM_CHECK "$root"
xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED _NET_FRAME_EXTENTS
client_with_told_extents() {
  xprop -root -f _NET_WM_NAME 8u -set _NET_WM_NAME "$1"
  QT_QPA_PLATFORM=xcb "$program" &
  local pid=$! window now
  window=$(wait_for_window '^Flimbrel$') || { echo "no window titled Flimbrel" >&2; kill $pid; return 1; }
  xprop -id "$window" -f _NET_FRAME_EXTENTS 32c -set _NET_FRAME_EXTENTS 38,38,59,38
  # Qt reads the extents again when the window moves, as after a manager's reparenting.
  xdotool windowmove --sync "$window" 300 200
  for _ in $(seq 300); do
    now=$(xwininfo -id "$window" | awk '/^  Width/ { w = $NF } /^  Height/ { h = $NF } END { print w "x" h }')
    [ "$now" = "$2" ] && break
    sleep 0.1
  done
  echo "$now"
  escape_until_ended $pid "$window" >&2
}
for told in "Weston WM:953x574" "Stand-in WM:877x477"; do
  client=$(client_with_told_extents "${told%%:*}" "${told#*:}")
  echo "${told%%:*}, extents 38,38,59,38: client area $client"
  [ "$client" = "${told#*:}" ] || { echo "expected ${told#*:}"; status=1; }
done
xprop -root -remove _NET_SUPPORTING_WM_CHECK -remove _NET_SUPPORTED -remove _NET_WM_NAME

# Weston headless with its Xwayland, whose own X11 manager frames the window. The program has
# acted on the frame's extents once a dialog it opens after they were told is framed too: it
# takes its events in order, and the manager its clients' requests, a resize among them. Keys
# are sent to the window itself, as weston gives no X window the focus without a keyboard
# (xdotool's words on the focus meanwhile are left out). A subshell, so that its weston, its
# exports and its trap end with it.
weston_client_area() (
  local pid window dialog manager extents
  work=$(mktemp -d)
  chmod 700 "$work"
  export XDG_RUNTIME_DIR=$work WAYLAND_DISPLAY=flimbrel-smoke
  weston_pid=
  trap '[ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null; rm -rf "$work"' EXIT
  start_headless_weston "$work/weston.log" --xwayland >&2 || { echo "weston did not start" >&2; return 1; }
  DISPLAY=$(xwayland_display_of "$work/weston.log") || { echo "weston offered no X display" >&2; return 1; }
  QT_QPA_PLATFORM=xcb "$program" &
  pid=$!
  window=$(wait_for_window '^Flimbrel$') || { echo "no window titled Flimbrel" >&2; kill $pid; return 1; }
  wait_for_frame "$window" || { echo "weston did not frame the window" >&2; kill $pid; return 1; }
  xdotool key --window "$window" ctrl+z 2>/dev/null
  dialog=$(wait_for_window '^Open') && wait_for_frame "$dialog" ||
    { echo "no framed open dialog" >&2; kill $pid; return 1; }
  manager=$(xprop -root _NET_SUPPORTING_WM_CHECK | awk '{ print $NF }')
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
  echo "$(xwininfo -id "$window" | awk '/^  Width/ { w = $NF } /^  Height/ { h = $NF } END { print w "x" h }')," \
    "manager $(xprop -id "$manager" _NET_WM_NAME | sed -n 's/.* = //p'), extents ${extents:-none told}"
  xdotool key --window "$dialog" Escape 2>/dev/null
  wait_until_closed '^Open' || { echo "the open dialog did not close" >&2; kill $pid; return 1; }
  # The window is gone before the key's release is sent, which xdotool reports.
  xdotool key --window "$window" Escape 2>/dev/null || true
  wait $pid || { echo "flimbrel exited with status $?" >&2; return 1; }
)
weston=$(weston_client_area) || status=1
echo "weston $(weston --version | cut -d' ' -f2), Xwayland: client area $weston"
[[ "$weston" == 953x574,* ]] || { echo "expected 953x574"; status=1; }

openbox --sm-disable &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
wait_for_window_manager || { echo "openbox did not start"; exit 1; }
framed=$(outer_geometry)
echo "openbox: outer frame $framed"
[ "$framed" = "$expected" ] || { echo "expected $expected"; status=1; }
exit $status
