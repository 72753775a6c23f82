#!/usr/bin/env bash
# Installs what is missing, builds Flimbrel and the demo animation (build-run/demo/), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build_dirs.sh
scripts/deps.sh run
cmake -S . -B "$run_build" -DFLIMBREL_TESTS=OFF -DFLIMBREL_BENCH=OFF >/dev/null
cmake --build "$run_build" -j"$(nproc)" --target flimbrel demo
exec "$run_build/ui/flimbrel"
