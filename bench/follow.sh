#!/usr/bin/env bash
# A change made elsewhere to the window's model: with the watch, and with the
# poll alone; then the watch's idle cost. Usage: bench/follow.sh [WRITES]
set -euo pipefail
cd "$(dirname "$0")/.."
# VUXA_BUILD_DIR names a build folder to measure as it is; else this
# checkout is built first.
if [ -n "${VUXA_BUILD_DIR:-}" ]; then
  dir=$VUXA_BUILD_DIR
else
  scripts/bootstrap
  dir=$(scripts/build normal follow_bench vuxactl)
fi
dir=$(cd "$dir" && pwd)
"$dir/bench/follow_bench" "$dir/tool/vuxactl" "${1:-20}"
