#!/usr/bin/env bash
# Times `vuxactl --json` on the default simulated camera against a bare
# process start. Usage: bench/vuxactl.sh [RUNS]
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
"$dir/bench/vuxactl_bench" "$dir/tool/vuxactl" "${1:-300}"
