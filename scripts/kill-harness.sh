#!/usr/bin/env bash
# Kills headless play 1,000 times at random moments on one save folder and checks the store
# after every kill (tools/kill_harness). Usage: scripts/kill-harness.sh [RUNS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-1000}"
seed="${2:-$(date +%s)}"
scripts/build.sh release >/dev/null
echo "kill-harness: $runs kills, seed $seed"
exec build/release/tools/kill_harness --game build/release/app/emberfrost \
  --assets build/release/app/assets --runs "$runs" --seed "$seed"
