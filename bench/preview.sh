#!/usr/bin/env bash
# The preview on the simulated 1280x720, 30 fps device, headless.
# Usage: bench/preview.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap
dir=$(scripts/build normal)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VUXA_SIMULATOR=$work/camera.json GST_PLUGIN_PATH=$PWD/$dir/gst-plugins
export QT_QPA_PLATFORM=offscreen QT_MEDIA_BACKEND=gstreamer
"$dir/tool/vuxactl" >/dev/null
"$dir/bench/preview_bench" "${1:-10}" 2>/dev/null
