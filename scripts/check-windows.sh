#!/usr/bin/env bash
# The core, the decoder and the playback engine built for 64-bit Windows and their tests run
# under Wine: all of the program below Qt, since Debian has no Qt for Windows (docs/windows.md
# says what is left). Installs what it misses from Debian (scripts/deps.sh windows),
# cross-builds GoogleTest from Debian's sources once (kept in the build folder), then the
# configuration without Qt with -Werror, and runs core_tests, bmp_tests and engine_tests under
# Wine. Headless and quiet: Wine's prefix lies in the build folder and no display is used, so it
# runs as root in CI with no X server. The native Windows program (flimbrel.exe, win/) is built
# too, and its window's tests (win_shell_tests) run on an X server of their own (Xvfb).
# With FLIMBREL_BUILD_LOCK=FILE the builds and tests, not the downloads, hold that lock (flock).
# usage: scripts/check-windows.sh   (builds in build-windows/; its test log is tests.log there)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build_dirs.sh
start=$SECONDS
scripts/deps.sh windows

lock=()
[ -n "${FLIMBREL_BUILD_LOCK:-}" ] && lock=(flock "$FLIMBREL_BUILD_LOCK")
mkdir -p "$windows_build"
build=$(cd "$windows_build" && pwd)
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

# Each step's time, for the summary.
times=()
step_start=$SECONDS
timed() { times+=("$1 $((SECONDS - step_start)) s"); step_start=$SECONDS; }
timed packages

# GoogleTest from Debian's sources, built by the cross compiler once for this build folder.
gtest=$build/googletest
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  "${lock[@]}" cmake -S /usr/src/googletest -B "$build/googletest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  "${lock[@]}" cmake --build "$build/googletest-build" -j"$jobs" >/dev/null
  "${lock[@]}" cmake --install "$build/googletest-build" >/dev/null
fi
timed GoogleTest

"${lock[@]}" cmake -S . -B "$build/flimbrel" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGTest_DIR="$gtest/lib/cmake/GTest" \
  -DFLIMBREL_UI=OFF -DFLIMBREL_TESTS=ON -DFLIMBREL_BENCH=OFF -DFLIMBREL_WERROR=ON >/dev/null
"${lock[@]}" cmake --build "$build/flimbrel" -j"$jobs" --target core_tests bmp_tests engine_tests
# The native Windows program and its window's tests.
"${lock[@]}" cmake --build "$build/flimbrel" -j"$jobs" --target flimbrel win_shell_tests
timed build

# Wine without a display, its prefix made once in the build folder, and silent but for the tests.
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
[ -f "$WINEPREFIX/system.reg" ] || "${lock[@]}" wineboot --init >/dev/null 2>&1
timed "Wine prefix"
status=0
"${lock[@]}" ctest --test-dir "$build/flimbrel" -R '^(core_tests|bmp_tests|engine_tests)$' -V >"$build/tests.log" 2>&1 || status=$?
wineserver -w  # no Wine process outlives the check
timed tests

# The window's tests read back what reached the screen, which Wine's null display driver does
# not keep: they run on Wine's X11 driver, on an X server of their own (Xvfb) at 96 DPI, with a
# window manager, without which Wine waits 2 s for every window it hides.
if [ $status -eq 0 ]; then
  "${lock[@]}" xvfb-run -a -s '-screen 0 1600x1000x24 -dpi 96' bash -c \
    'openbox >/dev/null 2>&1 & sleep 1; ctest --test-dir "$1" -R "^win_shell_tests$" -V' window-tests \
    "$build/flimbrel" >>"$build/tests.log" 2>&1 || status=$?
  wineserver -w
  timed "window tests"
fi
if [ $status -ne 0 ]; then
  tail -n 80 "$build/tests.log"
  echo "check-windows: FAILED (whole log: $build/tests.log)"
  exit 1
fi
# Each program's summary, with every test it skipped by name.
grep -E 'Test +#[0-9]+: |^[0-9]+: \[ +(PASSED|SKIPPED) +\]' "$build/tests.log" | grep -v ' ms)$'
grep -E '% tests passed' "$build/tests.log"
summary=$(printf '%s, ' "${times[@]}")
echo "check-windows: passed in $((SECONDS - start)) s (${summary%, })"
