#!/usr/bin/env bash
# Builds the optimised game and starts it. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/app/longwatch ]; then
  exec build/release/app/longwatch "$@"
fi
exec build/release/app/longwatch-sim "$@"
