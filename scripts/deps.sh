#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given purpose: "run" or "test".
# The format and tidy checks name their tools by version: their output differs between versions.
set -euo pipefail

run_packages=(cmake g++ make qt6-base-dev libgl-dev)
test_packages=("${run_packages[@]}" libgtest-dev libbenchmark-dev libstb-dev clang libclang-rt-14-dev
               xvfb xauth xdotool x11-utils openbox imagemagick desktop-file-utils clang-format-14 clang-tidy-14
               dpkg-dev file lintian appstream man-db mmdebstrap)

case "${1:-test}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
