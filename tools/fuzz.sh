#!/usr/bin/env bash
# Runs every fuzz program in build/fuzz for a bounded time, two at a time, each from its seeds in
# fuzz/corpus/<name>/ (and the shipped content file it reads), then prints one line per program:
# executions, inputs kept, and what it found. A finding keeps the input that caused it in
# build/fuzz/runs/<name>/ and makes this script fail.
#
#   LW_FUZZ_SECONDS  time per program (default 20)
#   LW_FUZZ_JOBS     programs at once (default 2)
#   LW_FUZZ_SEED     libFuzzer's random seed (default 1, so a test run retraces the same inputs;
#                    0 lets libFuzzer pick one for exploring beyond them)
#   bash tools/fuzz.sh [name ...]   only these programs
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${LW_FUZZ_SECONDS:-20}
jobs=${LW_FUZZ_JOBS:-2}
bin=build/fuzz/fuzz
runs=build/fuzz/runs

# The shipped file each content program starts from as well.
declare -A shipped=(
  [fuzz_settings]=content/settings.json [fuzz_sounds]=content/sounds.json
  [fuzz_rewards]=content/rewards.json [fuzz_promotions]=content/promotions.json
  [fuzz_tips]=content/tips.json [fuzz_weapons]=content/weapons.json
  [fuzz_objectives]=content/objectives.json [fuzz_json_check]=content/rewards.json
)
declare -A dictionary=(
  [fuzz_settings]=1 [fuzz_sounds]=1 [fuzz_rewards]=1 [fuzz_promotions]=1 [fuzz_tips]=1
  [fuzz_weapons]=1 [fuzz_json_check]=1 [fuzz_levels]=1 [fuzz_objectives]=1
)

if (($# > 0)); then
  names=("$@")
else
  names=()
  for dir in fuzz/corpus/*/; do names+=("$(basename "$dir")"); done
fi

run_one() {
  local name=$1 out=$runs/$1
  rm -rf "$out"
  mkdir -p "$out/corpus"
  cp fuzz/corpus/"$name"/* "$out/corpus/" 2>/dev/null || true
  if [ -n "${shipped[$name]:-}" ] && [ -f "${shipped[$name]}" ]; then
    cp "${shipped[$name]}" "$out/corpus/shipped-$(basename "${shipped[$name]}")"
  fi
  # Every shipped level, after the byte that tells the program its mode and number.
  if [ "$name" = fuzz_levels ]; then
    local mode=0 folder file number
    for folder in standard zombie prison gunship; do
      for file in content/levels/$folder/*.json; do
        [ -f "$file" ] || continue
        number=$((10#$(basename "$file" .json) - 1))
        { printf "\\$(printf '%03o' $((mode * 64 + number)))"; cat "$file"; } \
          >"$out/corpus/shipped-$folder-$(basename "$file")"
      done
      mode=$((mode + 1))
    done
  fi
  local args=(-seed="${LW_FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$out/")
  if [ -n "${dictionary[$name]:-}" ]; then args+=(-dict=fuzz/json.dict); fi
  local status=0
  ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$bin/$name" "${args[@]}" "$out/corpus" >"$out/log" 2>&1 || status=$?
  echo "$status" >"$out/status"
}

mkdir -p "$runs"
running=0
for name in "${names[@]}"; do
  if [ ! -x "$bin/$name" ]; then
    echo "fuzz: no program $bin/$name (build the fuzz preset first)" >&2
    exit 2
  fi
  run_one "$name" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
printf '%-26s %12s %8s  %s\n' program executions kept result
for name in "${names[@]}"; do
  out=$runs/$name
  executions=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$out/log" | grep -o '[0-9]*$' || echo 0)
  kept=$(find "$out/corpus" -type f | wc -l)
  status=$(cat "$out/status")
  finding=$(find "$out" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' -o -name 'slow-unit-*' \) ! -name 'slow-unit-*' | head -1)
  if [ "$status" = 0 ] && [ -z "$finding" ]; then
    result="nothing found"
  else
    result="FOUND (exit $status) ${finding:-see $out/log}"
    failed=1
  fi
  printf '%-26s %12s %8s  %s\n' "$name" "$executions" "$kept" "$result"
done
if ((failed)); then
  echo "fuzz: a program found a fault; its log and input are in $runs/<name>/" >&2
  exit 1
fi
