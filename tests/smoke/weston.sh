# Shared by the smoke tests that run a headless weston: it listens on $WAYLAND_DISPLAY in
# $XDG_RUNTIME_DIR, both of which the caller sets (a private folder, so it meets no other).

# Starts weston headless with the given options and waits until its socket is there; sets
# $weston_pid. On failure prints weston's log and returns 1.
# Usage: start_headless_weston LOG [OPTION...]
start_headless_weston() {
  local log=$1 backend=headless
  shift
  # Weston 10 (Debian 12) names its backends by their module; later ones by name as well.
  weston --help 2>&1 | grep -q 'headless-backend.so' && backend=headless-backend.so
  weston --backend="$backend" --socket="$WAYLAND_DISPLAY" --idle-time=0 "$@" >"$log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 300); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && return 0
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$log"
  return 1
}

# Prints the X display (":N") of the Xwayland that a weston started with --xwayland offers,
# once weston has said which it took. Weston starts the X server itself when the first client
# connects there. Usage: xwayland_display_of LOG
xwayland_display_of() {
  local display
  for _ in $(seq 300); do
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$1")
    [ -n "$display" ] && { echo "$display"; return 0; }
    sleep 0.1
  done
  cat "$1" >&2
  return 1
}
