#!/usr/bin/env bash
# Installs the dependencies, then builds and runs every test twice: a debug build with
# invariant checks, and a build under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs="$(nproc)"
for preset in debug asan; do
  echo "== $preset =="
  scripts/build.sh "$preset"
  ctest --preset "$preset" -j "$jobs"
done
