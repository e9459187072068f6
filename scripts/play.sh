#!/usr/bin/env bash
# Installs what the build needs, builds the game and runs it with the given options
# (for example: scripts/play.sh --seconds 30 --fast). Where a display is, the game opens its window;
# where none is, it says so and plays by itself, printing what a player would see.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 4)" --target courier
args=("$@")
has() { local a; for a in "${args[@]}"; do [ "$a" = "$1" ] && return 0; done; return 1; }
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  has --window || has --monkey || args=(--window "${args[@]}")
elif ! has --autoplay && ! has --monkey; then
  echo "play: no display here to open the game's window on; the game plays by itself instead (--autoplay)"
  args+=(--autoplay)
fi
exec ./build/app/courier "${args[@]}"
