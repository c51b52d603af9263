#!/usr/bin/env bash
# Configures and builds into build/ (or $ZANTO_BUILD_DIR). Extra arguments go to cmake.
# ZANTO_BUILD_TARGETS (names separated by blanks) builds only those targets and what they need;
# unset, everything is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZANTO_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${ZANTO_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
targets=()
for target in ${ZANTO_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
