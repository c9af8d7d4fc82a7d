#!/usr/bin/env bash
# Builds the optimised simulator and the crash loop, then plays the bot's campaign on one data
# folder and kills it with SIGKILL (default 1,000 times), checking the saved file after each kill.
# Once the campaign is over it plays on with the replay of levels on the same folder. The figures
# so far are printed every 50 kills.
#
#   bash tools/crash-loop.sh [KILLS] [--seed S] [--data-dir DIR] [--keep] [--replay-levels]
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-1000}
shift || true
cmake --preset release >/dev/null
cmake --build --preset release -j "${LW_JOBS:-4}" --target longwatch-sim lw_crash_loop
exec build/release/tests/reliability/lw_crash_loop --sim build/release/app/longwatch-sim/longwatch-sim \
  --kills "$kills" "$@"
