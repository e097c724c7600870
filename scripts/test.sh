#!/usr/bin/env bash
# Installs what is missing, builds the debug configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
cmake --preset debug
cmake --build --preset debug
ctest --preset debug
