#!/usr/bin/env bash
# Installs what is missing, builds Flimbrel and the demo animation (build/demo/), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build -DFLIMBREL_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target flimbrel demo
exec build/ui/flimbrel
