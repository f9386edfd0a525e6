#!/usr/bin/env bash
# Times `vuxactl --json` through V4L2 against `v4l2-ctl --list-ctrls`, both on
# one camera emulated at the kernel's interfaces. Usage: bench/kernel.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap
dir=$(scripts/build normal)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
VUXA_SIMULATOR="$work/camera.json" "$dir/tool/vuxactl" >/dev/null  # the default camera
env -u VUXA_SIMULATOR -u VUXA_BACKEND "$dir/tests/kernel/kernel_camera" "$work/camera.json" \
  --usbfs-busy -- "$dir/bench/kernel_bench" "$dir/tool/vuxactl" "${1:-50}"
