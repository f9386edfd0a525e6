#!/usr/bin/env bash
# The background keeper through a camera emulated at the kernel's interfaces:
# plug event to restored values, and what it costs while nothing happens.
# Usage: bench/keeper.sh [IDLE_SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(bench/build-dir keeper_bench kernel_camera VuxaControl)
"$dir/bench/keeper_bench" "$dir/tests/kernel/kernel_camera" \
  "$dir/VuxaControl.app/Contents/MacOS/VuxaControl" "${1:-60}"
