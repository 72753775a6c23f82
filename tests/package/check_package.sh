#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks what it ships.
# usage: check_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/flimbrel_*.deb)

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for want in ./usr/bin/flimbrel \
            ./usr/share/applications/flimbrel.desktop \
            ./usr/share/icons/hicolor/scalable/apps/flimbrel.svg \
            ./usr/share/icons/hicolor/48x48/apps/flimbrel.png; do
  grep -qx "$want" <<<"$files" || { echo "missing from the package: $want"; echo "$files"; exit 1; }
done

# The dependencies are computed from the binary, so Qt's widget library must be among them.
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || { echo "Depends lacks Qt Widgets: $depends"; exit 1; }

desktop-file-validate "$source/packaging/flimbrel.desktop"
echo "package ok: $(basename "$deb"); Depends: $depends"
