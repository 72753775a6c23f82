#!/usr/bin/env bash
# Builds the Debian package, makes a minimal Debian 12 root with mmdebstrap from this machine's
# own apt sources, installs the package there with apt, and starts the installed flimbrel under
# Xvfb inside that root: its window must come, and Esc must end it with exit status 0.
# Needs root and the network to the package archive. The root is thrown away afterwards.
# usage: packaging/check-fresh-install.sh [BUILD_DIR]   (default: build-package)
set -euo pipefail

# Inside the fresh root (the script runs itself there, as a customize hook).
if [ "${1:-}" = --inside ]; then
  source /tmp/x_windows.sh
  in_private_x_server 60 "$0" --inside
  export HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/runtime
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  flimbrel &
  pid=$!
  main=$(wait_for_window '^Flimbrel$') || { kill $pid; echo "FAIL: the installed flimbrel showed no window"; exit 1; }
  echo "the installed flimbrel shows its window"
  escape_until_ended $pid "$main"
  exit
fi

script=$(realpath "$0")
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "run me as root: mmdebstrap needs it to make the root" >&2; exit 2; }
command -v mmdebstrap >/dev/null || scripts/deps.sh test
build=${1:-build-package}
start=$SECONDS

cmake -S . -B "$build" -DFLIMBREL_TESTS=OFF -DFLIMBREL_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
(cd "$build" && cpack >/dev/null 2>&1)
deb=$(realpath "$(ls "$build"/flimbrel_*.deb)")
echo "built $(basename "$deb") in $((SECONDS - start)) s"

# The machine's own enabled apt sources, each file as it is.
sources=()
[ -n "$(grep -v '^\s*\(#\|$\)' /etc/apt/sources.list 2>/dev/null || true)" ] && sources+=(/etc/apt/sources.list)
for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && sources+=("$file")
done
[ ${#sources[@]} -gt 0 ] || { echo "no apt sources found in /etc/apt" >&2; exit 1; }

mmdebstrap --variant=apt --mode=root --include=xvfb,xauth,xdotool \
  --customize-hook="copy-in $deb /tmp" \
  --customize-hook="copy-in $PWD/scripts/x_windows.sh $script /tmp" \
  --customize-hook='chroot "$1" sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/'"$(basename "$deb")"'"' \
  --customize-hook='chroot "$1" /tmp/'"$(basename "$script")"' --inside' \
  bookworm /dev/null "${sources[@]}" >"$build/fresh-install.log" 2>&1 || {
  tail -n 40 "$build/fresh-install.log"
  echo "FAIL: the fresh install did not work (whole log: $build/fresh-install.log)"
  exit 1
}
grep -E '^(the installed|flimbrel exited)' "$build/fresh-install.log"
echo "fresh install ok in $((SECONDS - start)) s"
