#!/usr/bin/env bash
# Configures and builds one preset: scripts/build.sh [default|asan] [target...]
# With targets, builds only those (and what they need).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
shift || true
cmake --preset "$preset" >/dev/null
if (($#)); then
  cmake --build --preset "$preset" -j "$(nproc)" --target "$@"
else
  cmake --build --preset "$preset" -j "$(nproc)"
fi
