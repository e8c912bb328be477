#!/usr/bin/env bash
# Before the game starts from play/: when play/ holds no game data (no mdl folder and no se.dat,
# in any spelling), write the placeholder data set there. Real data copied into play/ is never
# touched, and make_data itself only adds files that are missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
play="$top/play"
build="${TESK_BUILD_DIR:-$top/build/release}"
mkdir -p "$play"
if [ -n "$(find "$play" -maxdepth 1 \( -iname mdl -o -iname se.dat \) -print -quit)" ]; then
  exit 0
fi
echo "play/ has no game data: writing the placeholder data set (see README for the original data)"
cmake --build "$build" --target make_data > /dev/null
"$build/make_data" "$play"
