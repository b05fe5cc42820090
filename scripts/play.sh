#!/usr/bin/env bash
# Installs the dependencies, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
echo "play: until the renderer lands the window shows an empty night sky (F11 fullscreen, close to quit)"
exec build/release/app/emberfrost "$@"
