#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the game.
# Extra arguments go to the game (for example --headless --frames 240).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target sudsworth
exec build/release/sudsworth "$@"
