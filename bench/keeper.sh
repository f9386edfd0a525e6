#!/usr/bin/env bash
# The background keeper through a camera emulated at the kernel's interfaces:
# plug event to restored values, and what it costs while nothing happens.
# Usage: bench/keeper.sh [IDLE_SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
# VUXA_BUILD_DIR names a build folder to measure as it is; else this
# checkout is built first.
if [ -n "${VUXA_BUILD_DIR:-}" ]; then
  dir=$VUXA_BUILD_DIR
else
  scripts/bootstrap
  dir=$(scripts/build normal keeper_bench kernel_camera VuxaControl)
fi
dir=$(cd "$dir" && pwd)
"$dir/bench/keeper_bench" "$dir/tests/kernel/kernel_camera" \
  "$dir/VuxaControl.app/Contents/MacOS/VuxaControl" "${1:-60}"
