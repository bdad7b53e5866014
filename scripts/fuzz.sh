#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every fuzz target for a bounded time
# (FUZZ_SECONDS, default 20) from a seed corpus written by its seed writer.
# Fails on any crash, leak or sanitizer report; the failing input is kept in
# build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"
build=build/fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

mkdir -p "$build/artifacts"
passed=0
failed=0
while read -r target; do
  [ -n "$target" ] || continue
  exe=$(find "$build/fuzz" -type f -name "$target" -perm -u+x | head -n 1)
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  seeds=$(find "$build/fuzz" -type f -name "${target}_seeds" -perm -u+x | head -n 1)
  [ -z "$seeds" ] || "$seeds" "$corpus"
  echo "== fuzz $target for ${seconds}s"
  if "$exe" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$target-" "$corpus" </dev/null; then
    passed=$((passed + 1))
  else
    echo "fuzz target $target failed; the input is in $build/artifacts/"
    failed=$((failed + 1))
  fi
done < "$build/fuzz-targets.txt"
echo "fuzz targets run clean: $passed; failing: $failed"
[ "$failed" -eq 0 ]
