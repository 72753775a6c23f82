#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build_dirs.sh
scripts/deps.sh test
cmake -S . -B "$test_build" -DFLIMBREL_WERROR=ON -DFLIMBREL_TESTS=ON -DFLIMBREL_UI=ON -DFLIMBREL_BENCH=ON >/dev/null
cmake --build "$test_build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
# No program under test may start a session bus of its own (dbus-x11 would), nor leave one behind.
export DBUS_SESSION_BUS_ADDRESS=disabled:
ctest --test-dir "$test_build" --output-on-failure -j"$(nproc)"
# CTest shows a program as skipped only when it skipped every test: name each skipped test, so
# that those skipped inside programs that passed show too.
awk '/^[0-9]+\/[0-9]+ Test: / { program = $3 }
     /^\[  SKIPPED \] [^0-9]/ && !/ ms\)$/ { print program ": skipped " $4 }' \
  "$test_build/Testing/Temporary/LastTest.log"
