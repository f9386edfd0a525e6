#!/usr/bin/env bash
# The real window under Xvfb with an accessibility bus, read and operated by
# an AT-SPI client the way a screen reader does.
#   screen_reader.sh APP VUXACTL GST_PLUGIN_PATH
set -euo pipefail
app=$1 vuxactl=$2
export GST_PLUGIN_PATH=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
# Plug-ins scanned in the app itself: a sanitizer build's camera plug-in
# cannot load into GStreamer's separate scanner.
export GST_REGISTRY="$work/gst-registry.bin" GST_REGISTRY_FORK=no
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: parallel tests must not meet on one.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY
# Taking connections, and still there.
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "Xvfb on $DISPLAY takes no connections: $(cat "$work/xvfb.log")"; exit 1; }

mkdir -p "$work/config" "$work/presets"
export VUXA_SIMULATOR="$work/camera.json" VUXA_SIMULATOR_TRACE="$work/trace"
export VUXA_PRESETS="$work/presets" XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
printf 'LENS=455\n' >"$VUXA_PRESETS/Close Up.env"
"$vuxactl" >/dev/null  # the default camera's state file
: >"$VUXA_SIMULATOR_TRACE"

# The app and the client share a private session bus; the accessibility bus
# is started on it by D-Bus activation, as on a desktop.
# shellcheck disable=SC2016  # expanded by the inner shell
dbus-run-session -- bash -c '
  "$1" >"$2/app.log" 2>&1 &
  app=$!
  status=0
  /usr/bin/python3 "$3/screen_reader.py" "$VUXA_SIMULATOR_TRACE" || status=$?
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  [ $status -eq 0 ] || { echo "-- app log"; cat "$2/app.log"; }
  exit $status
' bash "$app" "$work" "$here" 2>"$work/bus.log" || { cat "$work/bus.log"; exit 1; }
