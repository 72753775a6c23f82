#!/usr/bin/env bash
# The core, the decoder and the playback engine built for 64-bit and 32-bit Windows and their
# tests run under Wine: all of the program below Qt, since Debian has no Qt for Windows
# (docs/windows.md says what is left). Installs what it misses from Debian (scripts/deps.sh
# windows), cross-builds GoogleTest from Debian's sources once per architecture (kept in the
# build folder), then the configuration without Qt with -Werror, and runs core_tests, bmp_tests
# and engine_tests under Wine. Headless and quiet: Wine's prefix lies in the build folder and no
# display is used, so it runs as root in CI with no X server.
# With FLIMBREL_BUILD_LOCK=FILE the builds and tests, not the downloads, hold that lock (flock).
# usage: scripts/check-windows.sh   (builds in build-windows/, 32-bit in build-windows/i686/;
#                                    the test logs are tests.log in each)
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

cross_build "$build" cmake/mingw-w64-x86_64.cmake "${tests[@]}"
timed "64-bit build"
# 32 bits: size_t and pointers are narrower than file offsets, and a process has at most 4 GiB
# of addresses.
cross_build "$build32" cmake/mingw-w64-i686.cmake "${tests[@]}"
timed "32-bit build"

# Wine without a display, its prefix made once in the build folder, and silent but for the tests.
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
[ -f "$WINEPREFIX/system.reg" ] || "${lock[@]}" wineboot --init >/dev/null 2>&1
# The 64-bit prefix runs 32-bit programs too, where Wine has its 32-bit half (Debian's
# wine32:i386); a prefix made before that half was installed is brought up to date once.
runs32() { wine "$build32/flimbrel/tests/core/core_tests.exe" --gtest_list_tests 2>/dev/null | grep -q '^Beat\.'; }
wine32=yes
if ! runs32; then
  "${lock[@]}" wineboot --update >/dev/null 2>&1 || true
  runs32 || wine32=no
fi
timed "Wine prefix"

# Runs the tests of the build folder `dir` through CTest; prints the log's tail on failure.
run_tests() {
  local dir=$1 name=$2 status=0
  "${lock[@]}" ctest --test-dir "$dir/flimbrel" -R "^($(IFS='|'; echo "${tests[*]}"))\$" -V >"$dir/tests.log" 2>&1 ||
    status=$?
  wineserver -w  # no Wine process outlives the check
  if [ $status -ne 0 ]; then
    tail -n 80 "$dir/tests.log"
    echo "check-windows: $name tests FAILED (whole log: $dir/tests.log)"
    exit 1
  fi
  # Each program's summary, with every test it skipped by name.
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

summary=$(printf '%s, ' "${times[@]}")
echo "check-windows: passed in $((SECONDS - start)) s (${summary%, })"
