#!/usr/bin/env bash
# The preview, headless: from the simulated 1280x720, 30 fps device itself,
# then through a PipeWire session of its own that offers a picture of that
# size and rate under the camera's path (the producer's and the daemon's CPU
# printed beside: on the direct path the process itself draws the picture).
# Each beside its floors: the bare pipeline from the same source, which never
# reads the picture; the same turning every pixel into another order once,
# the least that reads it all; and the same scaling it to the pane's 720x405,
# the least a pane showing it must do.
# Usage: bench/preview.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

# CPU seconds a process has spent so far.
cpu() { awk -v tick="$(getconf CLK_TCK)" '{ printf "%.2f\n", ($14 + $15) / tick }' "/proc/$1/stat"; }

# CPU per frame of a gst-launch pipeline from SOURCE over SECONDS at 30 fps,
# once it runs.
floor() {
  local seconds=$2 source=$3 rest what
  local names=("$1" "every pixel once" "scaled to the pane")
  local i=0
  for rest in "videoconvert ! fakesink" "videoconvert ! video/x-raw,format=xBGR ! fakesink" \
    "videoconvert ! videoscale method=bilinear ! video/x-raw,width=720,height=405 ! fakesink"; do
    what=${names[i++]}
    # shellcheck disable=SC2086 # the pipeline's words
    gst-launch-1.0 -q $source ! $rest >/dev/null 2>&1 &
    local pid=$!
    sleep 1
    local start
    start=$(cpu $pid)
    sleep "$seconds"
    local end
    end=$(cpu $pid)
    kill $pid
    wait $pid 2>/dev/null || true
    printf "floor, %-23s %.2f ms CPU a frame\n" "$what:" \
      "$(awk -v a="$start" -v b="$end" -v s="$seconds" 'BEGIN { print 1000 * (b - a) / (30 * s) }')"
  done
}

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
  floor "bare pipewiresrc" "$seconds" pipewiresrc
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
floor "bare vuxasimsrc" "${1:-10}" "vuxasimsrc state=$VUXA_SIMULATOR"
echo "== through PipeWire"
tests/support/pipewire_session.sh bash bench/preview.sh --in-session "${1:-10}" 2>/dev/null
