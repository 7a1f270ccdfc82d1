#!/usr/bin/env bash
# Runs the clang-tidy checks of .clang-tidy over every source file of src/, with the compile
# commands of a configured build folder (build/clang unless one is named); any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/clang}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "$0: no $build/compile_commands.json: configure that build first" >&2
    exit 2
fi
run-clang-tidy -quiet -p "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "$PWD/src/"
