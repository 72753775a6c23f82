#!/usr/bin/env bash
# Builds the BMP decoder fuzzer with clang and runs it from a fresh seed corpus.
# Usage: fuzz/run.sh SECONDS [BUILD_DIR]   (findings are written to BUILD_DIR/findings)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
source scripts/build_dirs.sh
build=${2:-$fuzz_build}
CXX=clang++ cmake -S . -B "$build" -DFLIMBREL_FUZZ=ON -DFLIMBREL_UI=OFF -DFLIMBREL_TESTS=OFF \
  -DFLIMBREL_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target bmp_decode_fuzzer make_bmp_seeds
mkdir -p "$build/seeds" "$build/corpus" "$build/findings"
"$build/fuzz/make_bmp_seeds" "$build/seeds"
"$build/fuzz/bmp_decode_fuzzer" -max_total_time="$seconds" -max_len=65536 \
  -timeout=10 -rss_limit_mb=3072 -artifact_prefix="$build/findings/" -print_final_stats=1 \
  "$build/corpus" "$build/seeds"
