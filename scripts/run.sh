#!/usr/bin/env bash
# Installs what is missing, builds the game alone (no tests or benchmarks) and
# starts it. Arguments go to the game ("-w" for a window).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh default qorgame
exec build/default/source/qorgame "$@"
