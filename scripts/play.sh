#!/usr/bin/env bash
# Installs what the build needs, builds the game and runs it with the given options
# (for example: scripts/play.sh --seconds 30 --fast).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 4)" --target courier
exec ./build/app/courier "$@"
