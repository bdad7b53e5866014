#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer build (build/asan, which
# scripts/build.sh asan makes) side by side on the cores there are, from a seed
# corpus written by its seed writer, within FUZZ_SECONDS in all (default 60)
# however many targets there are. Each target's statistics go to
# build/asan/fuzz-run/logs/<target>.log; a line a target is printed, and on a
# failure the log's tail. The failing input is kept in build/asan/fuzz-run/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
total="${FUZZ_SECONDS:-60}"
build=build/asan
list="$build/fuzz-targets.txt"
[ -f "$list" ] || { echo "no $list: build the sanitizer build first (scripts/build.sh asan)"; exit 1; }

work="$build/fuzz-run"
mkdir -p "$work/artifacts" "$work/logs" "$work/corpus"
rm -f "$work"/logs/*
mapfile -t targets < <(grep -v '^$' "$list")
count=${#targets[@]}
cores=$(nproc)
slots=$((count < cores ? count : cores))
rounds=$(((count + slots - 1) / slots))
seconds=$((total / rounds))
((seconds >= 1)) || seconds=1
echo "fuzzing $count targets, $slots at a time, ${seconds}s each"

# One target: seeds, then a bounded run; prints its summary line.
fuzz_one() {
  local target=$1 max_len=$2
  local exe seeds
  exe=$(find "$build/fuzz" -type f -name "$target" -perm -u+x | head -n 1)
  seeds=$(find "$build/fuzz" -type f -name "${target}_seeds" -perm -u+x | head -n 1)
  local corpus="$work/corpus/$target" log="$work/logs/$target.log"
  mkdir -p "$corpus"
  [ -z "$seeds" ] || "$seeds" "$corpus" >"$log" 2>&1
  if "$exe" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
       -artifact_prefix="$work/artifacts/$target-" "$corpus" </dev/null >>"$log" 2>&1; then
    local runs cov
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1)
    printf '  %-20s ok      %s runs, %s, %s files in corpus\n' "$target" "${runs:-?}" "${cov:-cov: ?}" \
      "$(find "$corpus" -type f | wc -l)"
  else
    printf '  %-20s FAILED  the input is in %s/artifacts/; log %s:\n' "$target" "$work" "$log"
    tail -n 40 "$log" | sed 's/^/    /'
    return 1
  fi
}

# Each run leaves its summary and its status in the log folder: statuses of
# jobs reaped while throttling are not kept by the shell.
for entry in "${targets[@]}"; do
  read -r target max_len <<<"$entry"
  while (($(jobs -rp | wc -l) >= slots)); do wait -n || true; done
  { status=0; fuzz_one "$target" "$max_len" || status=1; echo $status >"$work/logs/$target.status"; } \
    >"$work/logs/$target.summary" 2>&1 &
done
wait
failed=0
for entry in "${targets[@]}"; do
  read -r target _ <<<"$entry"
  cat "$work/logs/$target.summary"
  [ "$(cat "$work/logs/$target.status" 2>/dev/null)" = 0 ] || failed=$((failed + 1))
done
echo "fuzz targets run clean: $((count - failed)); failing: $failed"
[ "$failed" -eq 0 ]
