#!/usr/bin/env bash
# Fails when any tracked C++ file differs from what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-19 --dry-run --Werror
echo "format ok"
