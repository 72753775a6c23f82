# Shared by the scripts that drive the real program under Xvfb: a private X server, waits on
# windows by title, and ending the program with Esc. Every wait gives up after a deadline (30 s:
# a loaded machine may take long to start a program), so a script never hangs on a window that
# never comes.

# No session bus: where dbus-x11 is installed, libdbus would otherwise start one of its own for
# each program under test, leave it running, and point it at a file under HOME.
export DBUS_SESSION_BUS_ADDRESS=disabled:

# Runs the calling script again inside a private X server of known size, with a deadline for
# the whole run: in_private_x_server SECONDS "$0" "$@". Returns at once when already inside.
# The search for a free display starts at a number of our own: two xvfb-run -a started at
# once both take :99, and one of them loses. -noreset: by default the server resets each time
# its last client goes, and a program started again at that moment cannot open the display.
in_private_x_server() {
  local seconds=$1
  shift
  [ -n "${FLIMBREL_SMOKE_DISPLAY:-}" ] && return 0
  FLIMBREL_SMOKE_DISPLAY=1 exec timeout "$seconds" xvfb-run -a -n "$((100 + $$ % 800))" \
    -s '-screen 0 1280x800x24 -noreset' "$@"
}

# Ends the script as failed: says why, keeps a screenshot ($failure_shot, else failure.png in
# the script's $work folder, which is then kept) and stops the program ($pid) if it runs.
fail() {
  echo "FAIL: $*"
  local shot=${failure_shot:-$work/failure.png}
  import -window root "$shot" 2>/dev/null && echo "screen kept in $shot"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  trap - EXIT
  exit 1
}

# Starts the program on the X server and waits for its window: sets $pid and $main.
start_flimbrel() {
  QT_QPA_PLATFORM=xcb "$1" &
  pid=$!
  main=$(wait_for_window '^Flimbrel$') || fail "no window titled Flimbrel"
}

# Chooses files in the open dialog as a person does: Ctrl+Z in the main window ($main), the
# folder typed and entered, then the names typed over the name box's text:
# choose_frames FOLDER '"a.bmp" "b.bmp"'. Fails the script if the dialog does not come and go.
choose_frames() {
  xdotool windowfocus --sync "$main" key ctrl+z
  wait_for_window '^Open' >/dev/null || fail "the open dialog did not come up"
  sleep 0.5
  xdotool type --delay 10 "$1"
  xdotool key Return
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return
  wait_until_closed '^Open' || fail "the open dialog did not close"
}

# Prints the id of the first visible window whose title matches the pattern.
wait_for_window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

wait_until_closed() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# Presses Esc in the window until the process ends (the first press may come before the
# window has the focus back), then returns the process's exit status.
escape_until_ended() {
  local pid=$1 window=$2 status=0
  for _ in $(seq 20); do
    xdotool windowfocus --sync "$window" key Escape 2>/dev/null || true
    sleep 0.3
    kill -0 "$pid" 2>/dev/null || break
  done
  wait "$pid" || status=$?
  echo "flimbrel exited with status $status"
  return "$status"
}

# Presses Esc once in the window and expects the program to end within 5 s: fails with the
# given message if it does not, else prints how long it took and returns its exit status.
escape_ends_it() {
  local why=$1 start status=0
  start=$(date +%s%N)
  xdotool windowfocus --sync "$main" key Escape
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "$why"
  wait "$pid" || status=$?
  echo "Esc ended the program in $(( ($(date +%s%N) - start) / 1000000 )) ms, status $status"
  return "$status"
}

# The outermost window holding the given one: the window manager's frame, if it has one.
outer_window_of() {
  local id=$1 root parent
  root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
  while parent=$(xwininfo -tree -id "$id" | awk '/Parent window id:/ { print $4 }') && [ "$parent" != "$root" ]; do
    id=$parent
  done
  echo "$id"
}

# Waits until a window manager runs on the X server: the root window names the manager's check
# window, and that window names itself, which a manager sets up once it has taken the screen.
wait_for_window_manager() {
  local check
  for _ in $(seq 300); do
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ { print $NF }' || true)
    [ -n "$check" ] &&
      [ "$(xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ { print $NF }' || true)" = "$check" ] &&
      return 0
    sleep 0.1
  done
  return 1
}

# Waits until the window manager has framed the window: the window lies inside the manager's
# frame and, from a manager that tells them (_NET_SUPPORTED), carries the frame's extents
# (_NET_FRAME_EXTENTS), which the program goes by. Weston 10's X11 manager tells none.
wait_for_frame() {
  local outer told=1
  xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_FRAME_EXTENTS' || told=
  for _ in $(seq 300); do
    outer=$(outer_window_of "$1" 2>/dev/null || true)
    [ -n "$outer" ] && [ "$outer" != "$1" ] &&
      { [ -z "$told" ] || xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; } && return 0
    sleep 0.1
  done
  return 1
}
