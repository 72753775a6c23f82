# Waits on X windows by title, for the scripts that drive the real program under Xvfb.
# Every wait gives up after 10 s, so a script can never hang on a window that never comes.

# Prints the id of the first visible window whose title matches the pattern.
wait_for_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

wait_until_closed() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
