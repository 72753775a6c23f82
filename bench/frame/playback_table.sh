#!/usr/bin/env bash
# Ticks handled a second while playing, on a real X display (Xvfb), for the frame sizes people
# use and several speeds; the asked pace is 1000 ticks a second. Prints a Markdown table.
# Usage: bench/frame/playback_table.sh build/bench/frame/playback_probe [SECONDS]
set -euo pipefail
source "$(dirname "$0")/../../scripts/x_windows.sh"
probe=$(realpath "$1")
seconds=${2:-5}
in_private_x_server 1800 "$0" "$probe" "$seconds"
export QT_QPA_PLATFORM=xcb
sizes=(1280x720 1920x1080 2560x1440 3840x2160)
speeds=(2 5 10 20)
echo "| frame | $(printf 'speed %s | ' "${speeds[@]}")"
echo "| --- |$(printf ' --- |%.0s' "${speeds[@]}")"
for size in "${sizes[@]}"; do
  row="| ${size/x/ × } |"
  for speed in "${speeds[@]}"; do
    out=$("$probe" playing "$seconds" "${size%x*}" "${size#*x}" "$speed")
    echo "$out" >&2
    line=$(grep -m1 'ticks/s handled' <<<"$out")
    # "..., 997.6 ticks/s handled, ..., CPU 64.20% of one core"
    ticks=$(sed -E 's/.* ([0-9.]+) ticks\/s handled.*/\1/' <<<"$line")
    cpu=$(sed -E 's/.*CPU ([0-9.]+)%.*/\1/' <<<"$line")
    row="$row $ticks ($cpu% CPU) |"
  done
  echo "$row"
done
