#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite in the
# normal build and in the sanitizer build, then a short run of every fuzz
# target. Fails on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
for preset in default asan; do
  echo "== $preset build"
  bash scripts/build.sh "$preset"
  ctest --preset "$preset" -j "$(nproc)"
done
echo "== fuzz"
bash scripts/fuzz.sh
