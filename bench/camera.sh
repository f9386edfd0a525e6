#!/usr/bin/env bash
# The camera model polling the simulated camera, and a 1,000-preset listing.
# Usage: bench/camera.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(bench/build-dir)
"$dir/bench/camera_bench" "$dir/tool/vuxactl" "${1:-30}"
