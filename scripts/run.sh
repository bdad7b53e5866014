#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Arguments go to the
# game ("-w" for a window).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh default
game=build/default/source/qorgame
if [ ! -x "$game" ]; then
  echo "qorgame: the program entry is not built yet; nothing to start."
  exit 0
fi
exec "$game" "$@"
