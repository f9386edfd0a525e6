#!/usr/bin/env bash
# Start-up to the first painted window, resident memory, and CPU and vuxactl
# runs after the paint, headless, on a fresh simulated camera, with PRESETS
# preset files in the presets folder (none by default): each run once with
# the preview hidden (the window's polling alone) and once shown (polling and
# the preview's rendering). Usage: bench/window.sh [SECONDS] [PRESETS]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(bench/build-dir)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VUXA_SIMULATOR=$work/camera.json VUXA_PRESETS=$work/presets XDG_CONFIG_HOME=$work/config
# Every vuxactl run leaves a line in runs.
export VUXA_BENCH_RUNS=$work/runs VUXA_VUXACTL=$work/vuxactl QT_QPA_PLATFORM=offscreen
printf '#!/bin/sh\necho >> "%s"\nexec "%s" "$@"\n' "$VUXA_BENCH_RUNS" "$dir/tool/vuxactl" >"$VUXA_VUXACTL"
chmod +x "$VUXA_VUXACTL"
export GST_PLUGIN_PATH=$dir/gst-plugins  # the preview runs, as in the app
"$VUXA_VUXACTL" >/dev/null  # the camera file exists before timing starts
mkdir -p "$VUXA_PRESETS"
for ((i = 1; i <= ${2:-0}; i++)); do printf 'LENS=%d\nFOCUS=120\n' $((240 + i % 400)) >"$VUXA_PRESETS/Shot $i.env"; done
echo "${2:-0} presets"
for run in 1 2 3; do
  for preview in no-preview preview; do
    echo "run $run, $preview:"
    VUXA_BENCH_START=$(date +%s%N) "$dir/bench/window_bench" "${1:-60}" "$preview" 2>/dev/null
  done
done
