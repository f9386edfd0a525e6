#!/usr/bin/env bash
# A change made elsewhere to the window's model: with the watch, and with the
# poll alone; then the watch's idle cost. Usage: bench/follow.sh [WRITES]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(bench/build-dir follow_bench vuxactl)
"$dir/bench/follow_bench" "$dir/tool/vuxactl" "${1:-20}"
