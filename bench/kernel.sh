#!/usr/bin/env bash
# Times `vuxactl --json` through V4L2 against `v4l2-ctl --list-ctrls`, both on
# one camera emulated at the kernel's interfaces; `vuxactl cameras --json`
# with 1, 4 and 16 emulated cameras on each backend against a bare process
# start; then how long a dead camera's listing takes on each backend.
# Usage: bench/kernel.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(bench/build-dir)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
VUXA_SIMULATOR="$work/camera.json" "$dir/tool/vuxactl" >/dev/null  # the default camera
env -u VUXA_SIMULATOR -u VUXA_BACKEND "$dir/tests/kernel/kernel_camera" "$work/camera.json" \
  --usbfs-busy -- "$dir/bench/kernel_bench" "$dir/tool/vuxactl" "${1:-50}"

# Discovery: what each attached camera adds to `cameras --json`.
for count in 1 4 16; do
  python3 - "$work/camera.json" "$work/many.json" "$count" <<'PY'
import json, sys
state = json.load(open(sys.argv[1]))
cameras = []
for k in range(int(sys.argv[3])):
    camera = json.loads(json.dumps(state))
    camera["serial"] = "VX%04d" % k
    cameras.append(camera)
json.dump({"cameras": cameras}, open(sys.argv[2], "w"))
PY
  for way in v4l2 libusb; do
    if [ $way = v4l2 ]; then
      backend=(env -u VUXA_SIMULATOR -u VUXA_BACKEND) busy=(--usbfs-busy)
    else
      backend=(env -u VUXA_SIMULATOR VUXA_BACKEND=libusb) busy=()
    fi
    printf '%-6s ' $way
    "${backend[@]}" "$dir/tests/kernel/kernel_camera" "$work/many.json" "${busy[@]}" -- \
      "$dir/bench/kernel_bench" --cameras "$count" "$dir/tool/vuxactl" "${1:-50}"
  done
done

# A camera that stopped answering: how long a listing takes before it gives
# up, through each backend (the simulated camera, V4L2, libusb).
python3 - "$work/camera.json" "$work/dead.json" <<'PY'
import json, sys
state = json.load(open(sys.argv[1]))
state["delay_ms"] = 60000
json.dump(state, open(sys.argv[2], "w"))
PY
echo "listing of a dead camera (gives up at the first request):"
for way in simulated v4l2 libusb; do
  case $way in
    simulated) cmd=(env VUXA_SIMULATOR="$work/dead.json" "$dir/tool/vuxactl" --json) ;;
    v4l2) cmd=(env -u VUXA_SIMULATOR -u VUXA_BACKEND "$dir/tests/kernel/kernel_camera"
               "$work/dead.json" --usbfs-busy -- "$dir/tool/vuxactl" --json) ;;
    libusb) cmd=(env -u VUXA_SIMULATOR VUXA_BACKEND=libusb "$dir/tests/kernel/kernel_camera"
                 "$work/dead.json" -- "$dir/tool/vuxactl" --json) ;;
  esac
  start=$(date +%s%N)
  status=0
  "${cmd[@]}" >/dev/null 2>&1 || status=$?
  end=$(date +%s%N)
  printf '  %-10s %6d ms, exit %d\n' "$way" $(((end - start) / 1000000)) "$status"
done
