#!/usr/bin/env bash
# Makes the Windows packages from a built flimbrel.exe (scripts/check-windows.sh builds it): a
# zip to unpack anywhere (the program, LICENSE.txt and a read-me, in CRLF text for Notepad) and
# an NSIS installer with a Start-menu entry and an uninstaller. Both go to build-windows/package/.
# usage: scripts/package-windows.sh [FLIMBREL_EXE]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build_dirs.sh
scripts/deps.sh windows

build=$(cd "$windows_build" && pwd)
exe=${1:-$build/flimbrel/win/flimbrel.exe}
icon=$build/flimbrel/packaging/windows/flimbrel.ico
[ -f "$exe" ] || { echo "package-windows: no $exe: run scripts/check-windows.sh first" >&2; exit 1; }
[ -f "$icon" ] || { echo "package-windows: no $icon beside the build" >&2; exit 1; }
version=$(sed -n 's/^project(Flimbrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

out=$build/package
name=flimbrel-$version
stage=$out/$name
rm -rf "$out"
mkdir -p "$stage"
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
# Without its debug information, which only a debugger beside the build would read.
x86_64-w64-mingw32-strip --strip-debug -o "$stage/flimbrel.exe" "$exe"
crlf LICENSE "$stage/LICENSE.txt"
sed "s/@VERSION@/$version/g" packaging/windows/README.txt >"$out/README.txt"
crlf "$out/README.txt" "$stage/README.txt"
rm "$out/README.txt"

(cd "$out" && cmake -E tar cf "$name-windows-x64.zip" --format=zip "$name")
cp "$icon" "$out/flimbrel.ico"
makensis -V2 -NOCD -DVERSION="$version" -DSOURCE="$stage" -DICON="$out/flimbrel.ico" \
  -DOUTFILE="$out/$name-setup.exe" packaging/windows/flimbrel.nsi
rm "$out/flimbrel.ico"
echo "package-windows: $out/$name-windows-x64.zip and $out/$name-setup.exe"
