#!/usr/bin/env bash
# The camera model polling the simulated camera, and a 1,000-preset listing.
# Usage: bench/camera.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
# VUXA_BUILD_DIR names a build folder to measure as it is; else this
# checkout is built first.
if [ -n "${VUXA_BUILD_DIR:-}" ]; then
  dir=$VUXA_BUILD_DIR
else
  scripts/bootstrap
  dir=$(scripts/build normal)
fi
dir=$(cd "$dir" && pwd)
"$dir/bench/camera_bench" "$dir/tool/vuxactl" "${1:-30}"
