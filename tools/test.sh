#!/usr/bin/env bash
# Builds the whole project under AddressSanitizer + UBSan and runs every test case through ctest,
# plays the whole campaign in the release build, then builds the fuzz programs with clang and runs
# each for a bounded time (LW_FUZZ_SECONDS, 15 s here). The desktop tests need a display; without
# one they run under a private Xvfb server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=${LW_JOBS:-$(nproc)}  # LW_JOBS: fewer build and test jobs on a shared machine
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
run=(ctest --preset asan -j "$jobs")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  # -noreset: by default the server resets when its last client leaves, and a window program
  # starting during that reset finds no display.
  run=(xvfb-run -a -s "-screen 0 1280x720x24 -noreset" "${run[@]}")
fi
export LIBGL_ALWAYS_SOFTWARE=1
"${run[@]}"

# The whole campaign in the optimised build: the bot plays every level of every mode from the
# splash on one new saved file, through the menus by taps. Its table and closing report (wall
# time, game time per wall second) are printed; the step fails unless every level was won.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target longwatch-sim
campaign=$(mktemp -d)
trap 'rm -rf "$campaign"' EXIT
status=0
build/release/app/longwatch-sim/longwatch-sim --campaign --bot --data-dir "$campaign/data" \
  >"$campaign/out" 2>"$campaign/log" || status=$?
grep -v -e '^event: ' -e '^scene ' "$campaign/out" || true
if [ "$status" -ne 0 ]; then
  echo "campaign: not every level was won (exit $status); the end of its log:"
  tail -n 30 "$campaign/log"
  exit 1
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
LW_FUZZ_SECONDS=${LW_FUZZ_SECONDS:-15} LW_FUZZ_JOBS=${LW_FUZZ_JOBS:-2} bash tools/fuzz.sh
