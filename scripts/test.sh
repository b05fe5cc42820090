#!/usr/bin/env bash
# Installs the dependencies, then builds and runs every test three times: a debug build with
# invariant checks, a build under the address and undefined-behaviour sanitizers, and the
# optimised build the game is played with (its warnings differ).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="$(nproc)"
for preset in debug asan release; do
  echo "== $preset =="
  scripts/build.sh "$preset"
  ctest --preset "$preset" -j "$jobs"
done
