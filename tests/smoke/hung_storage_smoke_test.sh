#!/usr/bin/env bash
# The real program under Xvfb with its frames on a FUSE mount whose requests crawl or stop
# being answered in the kernel (flimbrel-test-storage): frames keep coming at the storage's
# pace, and Esc closes the window at once. The process ends as soon as the kernel lets its
# threads go: at once for a read that crawls or hangs (a read waits where a fatal signal ends
# it), only when the storage answers for an open that hangs (it waits where nothing ends it).
# Usage: hung_storage_smoke_test.sh path/to/flimbrel path/to/flimbrel-test-storage
# Exits 77 (skipped) where no FUSE mount can be made.
set -euo pipefail
program=$(realpath "$1")
helper=$(realpath "$2")
here=$(dirname "$0")
source "$here/../../scripts/x_windows.sh"
source "$here/../support/fuse_storage.sh"
if [ ! -r /dev/fuse ] || [ ! -w /dev/fuse ]; then
  echo "skipped: no /dev/fuse to mount the test storage on"
  exit 77
fi
in_private_x_server 210 "$0" "$program" "$helper"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/source" "$work/mount"
names=()
for colour in red green blue yellow gray cyan; do
  convert -size 64x48 "xc:$colour" -type TrueColor "BMP3:$work/source/$colour.bmp"
  names+=("\"$colour.bmp\"")
done
if ! fuse_storage_start "$helper" "$work/source" "$work/mount" 2>"$work/mount.log"; then
  echo "skipped: the test storage could not be mounted: $(tail -1 "$work/mount.log")"
  exit 77
fi
pid=
trap 'fuse_storage_stop; [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p "$HOME"

# Whether an error report is up: a second visible window with the program's title.
report_up() { [ "$(xdotool search --onlyvisible --name '^Flimbrel$' 2>/dev/null | wc -l)" -gt 1 ]; }

# Starts the program through a shell that writes its exit status and the time it was reaped
# (the process has ended then, every thread of it), then loads the six frames from the mount
# and plays them, Loop on, at speed 2 (the slider's end, Home).
play_from_mount() {
  rm -f "$work/ended"
  (QT_QPA_PLATFORM=xcb "$program"; echo "$? $(date +%s%N)" >"$work/ended") &
  pid=$!
  main=$(wait_for_window '^Flimbrel$') || fail "no window titled Flimbrel"
  sleep 0.5
  choose_frames "$work/mount" "${1:-${names[*]}}"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + 24 + 8)) $((Y + 20 + 328 + 8)) click 1   # Loop
  xdotool mousemove $((X + 135)) $((Y + 316)) click 1 key Home       # speed 2
}

# What Image1 shows now, as a checksum of its top left corner on the screen.
image_now() {
  import -window root -crop "32x24+$((X + 300))+$((Y + 22))" rgb:- 2>/dev/null | md5sum
}

# Presses Esc; sets $window_ms to the time until the window was gone, and $ended_ms to the time
# until the process was reaped, or empty if it was not within LIMIT seconds.
press_escape() {
  local limit=$1 start now
  window_ms= ended_ms=
  start=$(date +%s%N)
  xdotool windowfocus --sync "$main" key Escape
  for _ in $(seq $((limit * 100))); do
    now=$(date +%s%N)
    if [ -z "$window_ms" ] && ! xwininfo -id "$main" 2>/dev/null | grep -q 'IsViewable'; then
      window_ms=$(((now - start) / 1000000))
    fi
    if [ -s "$work/ended" ]; then
      ended_ms=$((($(cut -d' ' -f2 "$work/ended") - start) / 1000000))
      [ -n "$window_ms" ] || window_ms=$ended_ms
      return 0
    fi
    sleep 0.01
  done
}

exit_status() { cut -d' ' -f1 "$work/ended"; }

# Samples Image1 COUNT times, INTERVAL seconds apart, and sets $distinct to how many different
# pictures it saw; with a MESSAGE, fails with it whenever a report is up.
sample_screen() {
  local count=$1 interval=$2 message=${3:-} seen=()
  for _ in $(seq "$count"); do
    seen+=("$(image_now)")
    [ -n "$message" ] && report_up && fail "$message"
    sleep "$interval"
  done
  distinct=$(printf '%s\n' "${seen[@]}" | sort -u | wc -l)
}

# 1. Every read takes 1.5 s: new frames still come, at the storage's pace, and storage that
# answers, however slowly, is never reported (a file was taken not to answer after 5 s).
play_from_mount
fuse_storage delay . 1500
xdotool windowfocus --sync "$main" key ctrl+a
sleep 2
sample_screen 16 0.5 "a report came up on storage that only crawls"
[ "$distinct" -ge 2 ] || fail "nothing new came on screen in 8 s of storage taking 1.5 s a read"
press_escape 5
[ -n "$ended_ms" ] || fail "the program did not end within 5 s of Esc on slow storage"
echo "slow storage: $distinct different frames in 8 s, no report; Esc: window gone in $window_ms ms, process ended in $ended_ms ms, status $(exit_status)"
[ "$(exit_status)" -eq 0 ] || fail "exit status $(exit_status)"
[ "$window_ms" -le 1000 ] || fail "the window took $window_ms ms to go"
[ "$ended_ms" -le 1000 ] || fail "the process took $ended_ms ms to end"
fuse_storage release

# 2. A big frame whose header comes but whose rows never do, looped with the small ones: the
# small frames keep changing, and Esc ends the process at once (its rows wait in a read).
convert -size 1920x1080 xc:black -type TrueColor "BMP3:$work/source/big.bmp"
play_from_mount "\"big.bmp\" ${names[*]}"
fuse_storage hang-from . 131072
xdotool windowfocus --sync "$main" key ctrl+a
fuse_storage_wait_held 1 || fail "the big frame's rows were never asked for"
sleep 1
sample_screen 12 0.25
[ "$distinct" -ge 3 ] || fail "the small frames stopped changing while the big frame's rows hung ($distinct)"
press_escape 5
[ -n "$ended_ms" ] || fail "the program did not end within 5 s of Esc while rows hung"
echo "hung rows: $distinct different frames in 3 s; Esc: window gone in $window_ms ms, process ended in $ended_ms ms, status $(exit_status)"
[ "$(exit_status)" -eq 0 ] || fail "exit status $(exit_status)"
[ "$window_ms" -le 1000 ] || fail "the window took $window_ms ms to go"
fuse_storage release
rm "$work/source/big.bmp"

# 3. The reads stop being answered: Esc closes the window, and the process ends at once.
play_from_mount
fuse_storage hang .
xdotool windowfocus --sync "$main" key ctrl+a
fuse_storage_wait_held 1 || fail "no read reached the hung storage"
sleep 1
press_escape 5
[ -n "$ended_ms" ] || fail "the program did not end within 5 s of Esc while reads hung"
echo "hung reads: Esc: window gone in $window_ms ms, process ended in $ended_ms ms, status $(exit_status), $(fuse_storage held) reads still held"
[ "$(exit_status)" -eq 0 ] || fail "exit status $(exit_status)"
[ "$window_ms" -le 1000 ] || fail "the window took $window_ms ms to go"
fuse_storage release

# 4. The opens stop being answered: Esc closes the window at once, but the kernel keeps the
# process until the storage answers the open; then it ends at once, with status 0.
play_from_mount
fuse_storage hang-open .
xdotool windowfocus --sync "$main" key ctrl+a
fuse_storage_wait_held 1 || fail "no open reached the hung storage"
press_escape 2
[ -n "$window_ms" ] || fail "the window did not go within 2 s of Esc while an open hung"
[ -z "$ended_ms" ] || echo "note: the process ended while an open was held"
[ "$window_ms" -le 1000 ] || fail "the window took $window_ms ms to go"
released=$(date +%s%N)
fuse_storage release
for _ in $(seq 500); do [ -s "$work/ended" ] && break; sleep 0.01; done
[ -s "$work/ended" ] || fail "the process did not end once the storage answered"
echo "hung open: Esc: window gone in $window_ms ms; released, the process ended $((($(cut -d' ' -f2 "$work/ended") - released) / 1000000)) ms later, status $(exit_status)"
[ "$(exit_status)" -eq 0 ] || fail "exit status $(exit_status)"
pid=
