#!/usr/bin/env bash
# The real window on Wayland (a headless Weston, through Qt's own Wayland
# platform): it appears with its texts readable through AT-SPI, shows the
# camera's picture, takes a snapshot, and a second launch passes its
# activation token to it. Run inside weston_session.sh.
#   smoke.sh APP VUXACTL GST_PLUGIN_PATH
set -euo pipefail
app=$1 vuxactl=$2
export GST_PLUGIN_PATH=$3
[ -n "${WAYLAND_DISPLAY:-}" ] || { echo "smoke: no Wayland display (run it in weston_session.sh)" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GST_REGISTRY="$work/gst-registry.bin" GST_REGISTRY_FORK=no
mkdir -p "$work/config" "$work/presets"
export VUXA_SIMULATOR="$work/camera.json" VUXA_PRESETS="$work/presets" XDG_CONFIG_HOME="$work/config"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 VUXA_SNAPSHOT="$work/shot.png" VUXA_SNAPSHOT_DELAY=4
"$vuxactl" >/dev/null  # the default camera's state file

# shellcheck disable=SC2016  # expanded by the inner shell
dbus-run-session -- bash -c '
  "$1" >"$2/app.log" 2>&1 &
  app=$!
  status=0
  /usr/bin/python3 "$3/smoke.py" "$1" "$2" || status=$?
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  [ $status -eq 0 ] || { echo "-- app log"; cat "$2/app.log"; }
  exit $status
' bash "$app" "$work" "$here" 2>"$work/bus.log" || { cat "$work/bus.log"; exit 1; }
