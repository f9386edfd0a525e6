#!/usr/bin/env bash
# Start-up to the first painted window and resident memory after polling,
# headless, on a fresh simulated camera, with PRESETS preset files in the
# presets folder (none by default). Usage: bench/window.sh [SECONDS] [PRESETS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap
dir=$(scripts/build normal)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VUXA_SIMULATOR=$work/camera.json VUXA_PRESETS=$work/presets XDG_CONFIG_HOME=$work/config
export VUXA_VUXACTL=$PWD/$dir/tool/vuxactl QT_QPA_PLATFORM=offscreen
export GST_PLUGIN_PATH=$PWD/$dir/gst-plugins  # the preview runs, as in the app
"$VUXA_VUXACTL" >/dev/null  # the camera file exists before timing starts
mkdir -p "$VUXA_PRESETS"
for ((i = 1; i <= ${2:-0}; i++)); do printf 'LENS=%d\nFOCUS=120\n' $((240 + i % 400)) >"$VUXA_PRESETS/Shot $i.env"; done
echo "${2:-0} presets"
for run in 1 2 3; do
  echo "run $run:"
  VUXA_BENCH_START=$(date +%s%N) "$dir/bench/window_bench" "${1:-60}" 2>/dev/null
done
