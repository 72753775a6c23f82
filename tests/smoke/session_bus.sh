# Shared by the scripts that read the program as a screen reader does: a private session bus,
# with the accessibility bus on it, that ends with the script. Source it after x_windows.sh,
# which turns the session bus off for every other script.

# Runs the calling script again on a bus of its own, with a deadline for the whole run:
# in_private_session_bus SECONDS "$0" "$@". Inside, it points the script back at that bus and
# returns.
in_private_session_bus() {
  if [ -n "${FLIMBREL_SESSION_BUS:-}" ]; then
    export DBUS_SESSION_BUS_ADDRESS=$FLIMBREL_SESSION_BUS
    return 0
  fi
  local seconds=$1
  shift
  # dbus-daemon cannot raise its file limit when not run by the system: a warning, no failure.
  exec timeout "$seconds" dbus-run-session -- bash -c 'FLIMBREL_SESSION_BUS=$DBUS_SESSION_BUS_ADDRESS exec "$0" "$@"' "$@" \
    2> >(grep -v 'Failed to set fd limit' >&2)
}

# Starts the accessibility bus and its registry and waits until they answer. Qt joins the bus
# only if it is there when the program starts; the environment makes it join without a screen
# reader running.
start_accessibility_bus() {
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  "$(dirname "${BASH_SOURCE[0]}")/atspi_reader.py" bus
}
