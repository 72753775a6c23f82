#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
build=${FLIMBREL_BUILD_DIR:-build}
# Every option spelled out: the run command may have configured the same build without tests.
cmake -S . -B "$build" -DFLIMBREL_WERROR=ON -DFLIMBREL_TESTS=ON -DFLIMBREL_UI=ON -DFLIMBREL_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
