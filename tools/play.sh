#!/usr/bin/env bash
# Builds the optimised game and starts it. Extra arguments go to the program. Without a display the
# headless simulator runs instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
game=build/release/app/longwatch/longwatch
if [ -x "$game" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$game" "$@"
fi
exec build/release/app/longwatch-sim/longwatch-sim "$@"
