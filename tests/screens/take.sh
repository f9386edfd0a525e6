#!/usr/bin/env bash
# Screenshots of the real window under Xvfb, for people to look at:
#   tests/screens/take.sh [OUT_DIR]     (default: build/screens)
#   ONLY="message naming" tests/screens/take.sh   takes only those
# Each state runs the app on its own simulated camera; xdotool operates it
# where a state needs a click.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/bootstrap xvfb xauth xdotool imagemagick fonts-dejavu-core qt6ct
dir=$(scripts/build normal)
app="$PWD/$dir/VuxaControl.app/Contents/MacOS/VuxaControl"
vuxactl="$PWD/$dir/tool/vuxactl"
out=$(realpath -m "${1:-build/screens}")
export GST_PLUGIN_PATH="$PWD/$dir/gst-plugins"
mkdir -p "$out"
work=$(mktemp -d)
small=
trap 'kill "$xvfb" $small 2>/dev/null || true; rm -rf "$work"' EXIT

export DISPLAY=:87
Xvfb "$DISPLAY" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1

# shoot NAME SECONDS [SETUP...]: a fresh camera and settings, the app for
# SECONDS, then a picture of the screen. SETUP lines run with $state set.
shoot() {
  local name=$1 wait=$2
  shift 2
  if [ -n "${ONLY:-}" ] && [[ " $ONLY " != *" $name "* ]]; then return 0; fi
  local case="$work/$name"
  mkdir -p "$case/config" "$case/presets"
  export VUXA_SIMULATOR="$case/camera.json" VUXA_PRESETS="$case/presets" XDG_CONFIG_HOME="$case/config"
  VUXA_SIMULATOR_TRACE=/dev/null "$vuxactl" >/dev/null
  mkdir -p "$XDG_CONFIG_HOME/Pellworth"
  for step in "$@"; do (state="$VUXA_SIMULATOR" eval "$step"); done
  "$app" >"$case/app.log" 2>&1 &
  local pid=$!
  sleep "$wait"
  if [ -n "${ACTION:-}" ]; then (eval "$ACTION"); sleep "${AFTER:-1}"; fi
  import -window root "$out/$name.png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$out/$name.png"
}

# The few state-file fields the states change, edited in place.
set_field() { sed -i "s/\"$1\": [a-z0-9]*/\"$1\": $2/" "$state"; }
window() { xdotool search --name "Vuxa Control" | head -1; }
click() { xdotool mousemove --window "$(window)" "$1" "$2" click 1; }

shoot connected 3 'printf "LENS=240\n" > "$VUXA_PRESETS/wide.env"; printf "LENS=455\n" > "$VUXA_PRESETS/Close Up.env"'

shoot without-preview 3 'printf "[General]\nshowPreview=false\n" > "$XDG_CONFIG_HOME/Pellworth/Vuxa Control.conf"'
shoot not-found 3 'set_field connected false'
shoot looking 1.5 'set_field delay_ms 200'
shoot shutter-priority 3 'sed -i "s/\"selector\":2,\"size\":1,\"cur\":8/\"selector\":2,\"size\":1,\"cur\":4/" "$state"'
ACTION='click 1062 43' AFTER=2 shoot message 3 'sed -i "s/\"refuse\": \[\]/\"refuse\": [{\"unit\": \"*\", \"selector\": \"*\", \"request\": \"SET_CUR\"}]/" "$state"'
ACTION='click 821 135' AFTER=1 shoot naming 3
ACTION='xdotool windowsize "$(window)" 440 700' AFTER=1 shoot narrow 3 'printf "[General]\nshowPreview=false\n" > "$XDG_CONFIG_HOME/Pellworth/Vuxa Control.conf"'
# Keyboard focus on the Zoom slider (Tab from the header's buttons).
ACTION='xdotool windowfocus "$(window)"; sleep 0.3; xdotool key --delay 150 Tab Tab Tab Tab' AFTER=1 shoot focus 3
# A value being typed into the Zoom row (Enter on its slider).
ACTION='xdotool windowfocus "$(window)"; sleep 0.3; xdotool key --delay 150 Tab Tab Tab Tab Return 3 0' AFTER=1 shoot typing 3
# The View menu, with Keep My Settings.
ACTION='click 58 8' AFTER=1 shoot view-menu 3

# The picture, then again after changes made in the window: auto white
# balance off and a warmer setting, 2x digital zoom and 3 degrees of pan,
# through the keyboard on each slider (the rows below move up once the
# temperature hint goes). The window is made tall enough to show
# the whole form; the positions are those of that layout.
TALL='xdotool windowsize "$(window)" 1180 1150; sleep 1'
ACTION="$TALL" AFTER=1 shoot picture 4
ACTION="$TALL"'
  click 775 362; sleep 0.5
  click 980 398; xdotool key --repeat 3 --delay 100 Page_Down
  click 895 827; xdotool key --repeat 10 --delay 100 Page_Up
  click 983 853; xdotool key --repeat 3 --delay 100 Page_Up' AFTER=2 shoot picture-changed 4
# Larger text, as a desktop's font settings give it (9 pt at 128, 160 and 213 dpi
# is 12, 15 and 20 pt at 96).
QT_FONT_DPI=128 shoot text-12pt 3
QT_FONT_DPI=160 shoot text-15pt 3
QT_FONT_DPI=213 shoot text-20pt 3
# The dark palette of a platform theme (qt6ct's "darker" scheme), with the
# keyboard focus on the Manual half of the Focus pair.
DARK='mkdir -p "$XDG_CONFIG_HOME/qt6ct"; printf "[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n" > "$XDG_CONFIG_HOME/qt6ct/qt6ct.conf"'
QT_QPA_PLATFORMTHEME=qt6ct shoot dark 3 "$DARK"
# The preview hidden and shown again from the View menu. (Without a window
# manager nothing holds a window to its minimum size: the laptop screens
# below show the window at its least.)
ACTION='xdotool windowfocus "$(window)"; sleep 0.3; xdotool key alt+v p; sleep 0.5; xdotool key alt+v p' AFTER=1 shoot preview-off-on 3

# A laptop's screen, at 1x and at 2x: the whole window on it, as first shown.
Xvfb :88 -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
small=$!
sleep 1
DISPLAY=:88 shoot laptop 3
DISPLAY=:88 QT_SCALE_FACTOR=2 shoot laptop-2x 3
DISPLAY=:88 QT_SCALE_FACTOR=2 QT_FONT_DPI=120 shoot laptop-2x-large-text 3

ONLY_PANES=${ONLY:-panes}
if [[ " $ONLY_PANES " == *" panes "* ]]; then
  VUXA_SIMULATOR="$work/panes.json" VUXA_VUXACTL="$vuxactl" "$PWD/$dir/tests/screens/preview_panes" "$out" && \
    echo "$out/no-video.png" && echo "$out/camera-access-off.png"
fi
