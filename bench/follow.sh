#!/usr/bin/env bash
# A change made elsewhere to the window's model: with the watch, and with the
# poll alone; then the watch's idle cost. On the simulated camera, and with
# --driver in the test machine on Debian 12's and Debian 13's kernels (the
# kernel's own uvcvideo, its control events). Usage: bench/follow.sh [--driver] [WRITES]
set -euo pipefail
cd "$(dirname "$0")/.."
driver=
if [ "${1:-}" = --driver ]; then
  driver=1
  shift
fi
dir=$(bench/build-dir follow_bench vuxactl)
"$dir/bench/follow_bench" "$dir/tool/vuxactl" "${1:-20}"
[ -n "$driver" ] || exit 0
for release in bookworm trixie; do
  bash tests/vm/boot.sh --kernel "$release" "$dir/vm-cache" "$dir" \
    "$dir/bench/follow_bench" --driver "$dir/tool/vuxactl" "${1:-20}" | grep -v '^\[' |
    sed -n '/^a change made/,$p'
done
