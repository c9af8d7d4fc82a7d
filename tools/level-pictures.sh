#!/usr/bin/env bash
# Writes the opening view of every level into one folder, for review:
#   tools/level-pictures.sh [FOLDER] [FRAMES]
# FOLDER defaults to build/level-pictures; each picture is <mode>-<NN>.png (standard-07.png).
# FRAMES (default 60, one second) is how far into the level the picture is taken: the standard
# and gunship levels open on their intro shot, the zombie and prison levels on the player's view.
# LONGWATCH names the program (default: the release build, else the asan build). Without a
# display the program runs under a private Xvfb server.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/level-pictures}
frames=${2:-60}
program=${LONGWATCH:-}
if [ -z "$program" ]; then
  for candidate in build/release/app/longwatch/longwatch build/asan/app/longwatch/longwatch; do
    if [ -x "$candidate" ]; then program=$candidate; break; fi
  done
fi
if [ -z "$program" ] || [ ! -x "$program" ]; then
  echo "level-pictures: no longwatch program; build it first (or set LONGWATCH)" >&2
  exit 2
fi
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run=()
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1280x720x24 -noreset")
fi
export LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0
failed=0
for mode in 0 1 2 3; do
  case $mode in
    0) name=standard; count=40 ;;
    1) name=zombie; count=10 ;;
    2) name=prison; count=10 ;;
    3) name=gunship; count=10 ;;
  esac
  for level in $(seq 1 $count); do
    file=$(printf '%s/%s-%02d.png' "$out" "$name" "$level")
    if ! "${run[@]}" "$program" --data-dir "$data" --mode "$mode" --level "$level" \
         --frames "$frames" --screenshot "$file" >/dev/null 2>"$data/err"; then
      echo "level-pictures: $name $level: $(tail -n 1 "$data/err")" >&2
      failed=1
    fi
  done
done
echo "level-pictures: pictures in $out"
exit $failed
