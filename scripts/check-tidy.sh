#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the program's own sources, using a build's compile commands.
# usage: check-tidy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
run-clang-tidy-19 -clang-tidy-binary clang-tidy-19 -p "$build" -quiet -j "$(nproc)" "$PWD/(core|bmp|engine|ui|tools)/" >"$build/clang-tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u
  echo "clang-tidy found problems (full output: $build/clang-tidy.log)"
  exit 1
}
echo "clang-tidy ok"
