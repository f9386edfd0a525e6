#!/usr/bin/env bash
# The preview, headless: from the simulated 1280x720, 30 fps device itself,
# then through a PipeWire session of its own that offers a picture of that
# size and rate under the camera's path (the producer's and the daemon's CPU
# printed beside: on the direct path the process itself draws the picture).
# Usage: bench/preview.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

# CPU seconds a process has spent so far.
cpu() { awk -v tick="$(getconf CLK_TCK)" '{ printf "%.2f\n", ($14 + $15) / tick }' "/proc/$1/stat"; }

if [ "${1:-}" = --in-session ]; then
  seconds=$2
  gst-launch-1.0 -q videotestsrc is-live=true pattern=ball ! \
    video/x-raw,format=BGRx,width=1280,height=720,framerate=30/1 ! pipewiresink mode=provide \
    "stream-properties=props,media.class=Video/Source,api.v4l2.path=vuxa-sim:$VUXA_SIMULATOR" \
    >"$XDG_RUNTIME_DIR/producer.log" 2>&1 &
  producer=$!
  trap 'kill $producer 2>/dev/null; wait' EXIT
  daemon=$VUXA_PIPEWIRE_PID
  sleep 1
  before=("$(cpu $producer)" "$(cpu "$daemon")")
  "$BENCH" "$seconds" 2>/dev/null
  after=("$(cpu $producer)" "$(cpu "$daemon")")
  span=$(awk -v s="$seconds" 'BEGIN { print s + 2.1 }')  # the bench's warm-up and its window
  awk -v p="${before[0]} ${after[0]}" -v d="${before[1]} ${after[1]}" -v t="$span" 'BEGIN {
    split(p, x, " "); split(d, y, " ")
    printf "producer beside it:           %.0f%% of one core\n", 100 * (x[2] - x[1]) / t
    printf "PipeWire daemon beside it:    %.0f%% of one core\n", 100 * (y[2] - y[1]) / t
  }'
  exit 0
fi

dir=$(bench/build-dir)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export HOME=$work XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config \
  XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export VUXA_SIMULATOR=$work/camera.json GST_PLUGIN_PATH=$dir/gst-plugins
export QT_QPA_PLATFORM=offscreen BENCH=$dir/bench/preview_bench
"$dir/tool/vuxactl" >/dev/null
echo "== from the device itself"
"$BENCH" "${1:-10}" 2>/dev/null
echo "== through PipeWire"
tests/support/pipewire_session.sh bash bench/preview.sh --in-session "${1:-10}" 2>/dev/null
