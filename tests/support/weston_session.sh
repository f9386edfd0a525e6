#!/usr/bin/env bash
# Runs a command as a client of its own headless Weston (a Wayland desktop
# with no screen), its output WIDTHxHEIGHT at SCALE; the command finds the
# desktop's colour in VUXA_TEST_DESKTOP_BACKGROUND (RRGGBB) and may take
# screenshots of the output:
#   weston_session.sh WIDTHxHEIGHT SCALE COMMAND [ARG...]
set -euo pipefail
size=$1 scale=$2
shift 2
command -v weston >/dev/null || { echo "weston_session: weston is missing (scripts/bootstrap installs it)" >&2; exit 1; }
work=$(mktemp -d)
chmod 700 "$work"
weston=
cleanup() {
  [ -n "$weston" ] && kill "$weston" 2>/dev/null && wait "$weston" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work
# The desktop in one colour and a panel across its top, as Weston's own shell
# draws them, so that a screenshot of the output (weston-screenshooter, which
# --debug allows) shows where the compositor put a window.
background=0f7f3f
printf '[shell]\nbackground-color=0xff%s\npanel-color=0xff5a2a5a\npanel-position=top\nclock-format=none\n' \
  "$background" >"$work/weston.ini"
XDG_RUNTIME_DIR=$work weston --backend=headless-backend.so --use-pixman --debug \
  --config="$work/weston.ini" --socket=wayland-vuxa \
  --width="${size%x*}" --height="${size#*x}" --scale="$scale" --idle-time=0 \
  --shell=desktop-shell.so >"$work/weston.log" 2>&1 &
weston=$!
for _ in $(seq 100); do [ -S "$work/wayland-vuxa" ] && break; sleep 0.1; done
[ -S "$work/wayland-vuxa" ] || { echo "weston did not start: $(cat "$work/weston.log")" >&2; exit 1; }
export WAYLAND_DISPLAY=wayland-vuxa QT_QPA_PLATFORM=wayland VUXA_TEST_DESKTOP_BACKGROUND=$background
unset DISPLAY
status=0
"$@" || status=$?
[ $status -eq 0 ] || { echo "-- weston's log"; tail -20 "$work/weston.log"; }
exit $status
