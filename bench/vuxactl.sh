#!/usr/bin/env bash
# Times `vuxactl --json` on the default simulated camera against a bare
# process start. Usage: bench/vuxactl.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(bench/build-dir)
"$dir/bench/vuxactl_bench" "$dir/tool/vuxactl" "${1:-300}"
