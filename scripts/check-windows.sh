#!/usr/bin/env bash
# Flimbrel for Windows, built here and tested under Wine. The core, the decoder and the playback
# engine are built for 64-bit and 32-bit Windows and their tests run headless under Wine. The
# native Windows program (flimbrel.exe, win/) is built 64-bit, and its window's tests
# (win_shell_tests) and its open dialog's (win_dialog_tests) run on X servers of their own (Xvfb). Last, the zip and the installer are
# made from that exe (scripts/package-windows.sh), and the real program is driven as a person
# would under Wine on Xvfb with openbox (tests/win/program_smoke_test.sh): installed,
# started, the first steps, uninstalled. Installs what it misses from Debian (scripts/deps.sh
# windows) and cross-builds GoogleTest from Debian's sources once per architecture (kept in the
# build folder). Everything is built under -Werror. Wine's prefix lies in the build folder, so
# it runs as root in CI.
# With FLIMBREL_BUILD_LOCK=FILE the builds and tests, not the downloads, hold that lock (flock).
# usage: scripts/check-windows.sh   (builds in build-windows/, 32-bit in build-windows/i686/;
#                                    the test logs are tests.log in each, the packages in
#                                    build-windows/package/, the smoke test's shots in
#                                    build-windows/smoke/shots/)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build_dirs.sh
start=$SECONDS
scripts/deps.sh windows

lock=()
[ -n "${FLIMBREL_BUILD_LOCK:-}" ] && lock=(flock "$FLIMBREL_BUILD_LOCK")
mkdir -p "$windows_build"
build=$(cd "$windows_build" && pwd)
build32=$build/i686
jobs=$(nproc)
tests=(core_tests bmp_tests engine_tests)

# Each step's time, for the summary.
times=()
step_start=$SECONDS
timed() { times+=("$1 $((SECONDS - step_start)) s"); step_start=$SECONDS; }
timed packages

# Wine without a display, its prefix made once in the build folder, and silent but for the
# tests. The build runs a program under it too (the demo frames' writer).
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
# Wine names the files it makes in the locale's character set: where the environment has no
# UTF-8 locale (a fresh machine's may have no LANG at all), a test's file named beyond ASCII
# cannot be made.
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
# A prefix made by another Wine, or before Wine's 32-bit half was installed, cannot load its
# own DLLs: it is made again whenever the Wine packages differ from those that made it.
wine_packages=$(dpkg-query -W -f='${binary:Package} ${Version}\n' wine64 wine32:i386 2>/dev/null || true)
if [ ! -f "$WINEPREFIX/system.reg" ] || [ "$(cat "$WINEPREFIX/made-by" 2>/dev/null)" != "$wine_packages" ]; then
  rm -rf "$WINEPREFIX"
  "${lock[@]}" wineboot --init >/dev/null 2>&1
  wineserver -w
  echo "$wine_packages" >"$WINEPREFIX/made-by"
fi
timed "Wine prefix"

# GoogleTest from Debian's sources, built by the cross compiler once for the build folder `dir`,
# then the configuration without Qt there and the given targets.
cross_build() {
  local dir=$1 toolchain=$PWD/$2
  shift 2
  local gtest=$dir/googletest
  if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
    "${lock[@]}" cmake -S /usr/src/googletest -B "$dir/googletest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
    "${lock[@]}" cmake --build "$dir/googletest-build" -j"$jobs" >/dev/null
    "${lock[@]}" cmake --install "$dir/googletest-build" >/dev/null
  fi
  # Optimised as the Linux build, without debug info: it took a sixth of the build's time, and
  # nothing under Wine reads it.
  "${lock[@]}" cmake -S . -B "$dir/flimbrel" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGTest_DIR="$gtest/lib/cmake/GTest" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE='-O2 -DNDEBUG' \
    -DFLIMBREL_UI=OFF -DFLIMBREL_TESTS=ON -DFLIMBREL_BENCH=OFF -DFLIMBREL_WERROR=ON >/dev/null
  "${lock[@]}" cmake --build "$dir/flimbrel" -j"$jobs" --target "$@"
}

# 64 bits: the layers' tests, the native program with its window's tests, and what its smoke
# test needs (the demo frames, written by the cross-built tool under Wine, and the window probe).
cross_build "$build" cmake/mingw-w64-x86_64.cmake "${tests[@]}" flimbrel win_shell_tests win_dialog_tests demo \
  flimbrel-window-probe
timed "64-bit build"
# 32 bits: size_t and pointers are narrower than file offsets, and a process has at most 4 GiB
# of addresses.
cross_build "$build32" cmake/mingw-w64-i686.cmake "${tests[@]}" flimbrel win_shell_tests
timed "32-bit build"

# The 64-bit prefix runs 32-bit programs too, where Wine has its 32-bit half (Debian's
# wine32:i386).
wine32=yes
wine "$build32/flimbrel/tests/core/core_tests.exe" --gtest_list_tests 2>/dev/null | grep -q '^Beat\.' || wine32=no
wineserver -w

# Prints the log's tail and fails the check: failed WHAT LOG.
failed() {
  tail -n 80 "$2"
  echo "check-windows: $1 FAILED (whole log: $2)"
  exit 1
}

# Runs the layers' tests of the build folder `dir` through CTest and prints each program's
# summary, with every test it skipped by name.
run_tests() {
  local dir=$1 name=$2
  "${lock[@]}" ctest --test-dir "$dir/flimbrel" -R "^($(IFS='|'; echo "${tests[*]}"))\$" -V >"$dir/tests.log" 2>&1 ||
    { wineserver -w; failed "$name tests" "$dir/tests.log"; }
  wineserver -w  # no Wine process outlives the check
  echo "$name:"
  grep -E 'Test +#[0-9]+: |^[0-9]+: \[ +(PASSED|SKIPPED) +\]' "$dir/tests.log" | grep -v ' ms)$'
  grep -E '% tests passed' "$dir/tests.log"
}

run_tests "$build" 64-bit
timed "64-bit tests"
if [ $wine32 = yes ]; then
  run_tests "$build32" 32-bit
  timed "32-bit tests"
else
  echo "check-windows: 32-bit tests built, not run: this Wine cannot start 32-bit programs (it lacks Debian's wine32:i386)"
fi

# The window's tests read back what reached the screen, which Wine's null display driver does
# not keep: they run on Wine's X11 driver, on an X server of their own (Xvfb) at 96 DPI, with a
# window manager, without which Wine waits 2 s for every window it hides.
run_window_tests() {
  local dir=$1 name=$2
  "${lock[@]}" xvfb-run -a -s '-screen 0 1600x1000x24 -dpi 96' bash -c \
    'openbox >/dev/null 2>&1 & sleep 1; ctest --test-dir "$1" -R "^win_shell_tests$" -V' window-tests \
    "$dir/flimbrel" >>"$dir/tests.log" 2>&1 || { wineserver -w; failed "$name window tests" "$dir/tests.log"; }
  wineserver -w
  echo "$name: $(grep -E 'Test +#[0-9]+: win_shell_tests' "$dir/tests.log")"
}
run_window_tests "$build" 64-bit
# The program built 32-bit, as it first shipped: its window's tests too, where Wine runs them.
[ $wine32 = yes ] && run_window_tests "$build32" 32-bit
timed "window tests"

# The Windows open dialog (win/dialogs/): its plain parts, and the real system dialog driven
# under Wine, which needs a display: a virtual X server of its own for this run (xvfb-run -a
# picks a free one). Its tests that make windows skip by name where there is none.
"${lock[@]}" xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest --test-dir "$build/flimbrel" -R '^win_dialog_tests$' -V >"$build/dialog-tests.log" 2>&1 ||
  { wineserver -w; failed "the open dialog's tests" "$build/dialog-tests.log"; }
wineserver -w
grep -E 'Test +#[0-9]+: |^[0-9]+: \[ +(PASSED|SKIPPED) +\]' "$build/dialog-tests.log" | grep -v ' ms)$'
timed "dialog tests"

# --- The packages and the real program under Wine ---------------------------------------------
# The zip and the installer made from the exe just built; then the installer run silently, the
# program started from its Start-menu entry and closed, the uninstaller run silently and all of
# it gone; the README's first steps, the preview pane, a broken frame's report and the About
# box, driven with xdotool on Xvfb with openbox.
scripts/package-windows.sh "$build/flimbrel/win/flimbrel.exe" | tail -n 1
timed "packages made"
"${lock[@]}" tests/win/program_smoke_test.sh "$build/flimbrel" "$build"/package/flimbrel-*-setup.exe \
  "$build"/package/flimbrel-*-windows-x64.zip "$build/smoke" \
  >"$build/smoke.log" 2>&1 || { wineserver -w; failed "smoke test" "$build/smoke.log"; }
wineserver -w
grep -vE 'Read access denied|^$' "$build/smoke.log"
timed "smoke test"

summary=$(printf '%s, ' "${times[@]}")
echo "check-windows: passed in $((SECONDS - start)) s (${summary%, })"
