#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given purpose: "run" or "test";
# "package" builds and checks the .deb; "roots" is what the checks in fresh Debian roots need on
# the machine that makes them; "windows" cross-builds the core and the decoder for 64-bit and
# 32-bit Windows, runs their tests under Wine, builds the Windows program and its packages and
# drives them on an X server of their own. Wine's 32-bit half is an i386 package: that mode
# adds the i386 architecture to dpkg when it is not there yet.
# Every name is one that Debian 12 and 13 both carry. The format and tidy checks name their tools
# by version, because their output differs between versions: LLVM 19 is in both releases, so the
# format check gives the same answer on either. The sanitizer runtime follows the default clang
# (14 on Debian 12, 19 on 13), which the fuzzer is built with.
set -euo pipefail

run_packages=(cmake g++ make qt6-base-dev libgl-dev libxcb1-dev)
test_packages=("${run_packages[@]}" libgtest-dev libbenchmark-dev libstb-dev clang libclang-rt-dev
               xvfb xauth xdotool x11-utils openbox imagemagick desktop-file-utils clang-format-19 clang-tidy-19
               dpkg-dev file lintian appstream man-db git mmdebstrap libfuse3-dev fuse3
               at-spi2-core dbus-daemon gir1.2-atspi-2.0 python3-gi weston xwayland qt6-wayland pkgconf libx11-dev
               libxdamage-dev libxext-dev)
package_packages=("${run_packages[@]}" dpkg-dev file lintian)
root_packages=(mmdebstrap git)
windows_packages=(cmake make g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine32:i386 googletest
                  xvfb xauth openbox xdotool x11-utils imagemagick nsis icoutils)

case "${1:-test}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  package) wanted=("${package_packages[@]}") ;;
  roots) wanted=("${root_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  *) echo "usage: $0 run|test|package|roots|windows" >&2; exit 2 ;;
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
if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture to dpkg, for Wine's 32-bit half"
  "${sudo[@]}" dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
