#!/usr/bin/env bash
# The Debian package as a user meets it: lintian without errors, valid
# AppStream and desktop entries, then (as root) installed with apt, its
# programs run on the simulated camera, the installed app headless, the
# self-updater standing down, and a purge that leaves nothing behind.
#   tests/package/check.sh DEB
set -euo pipefail
deb=$(realpath "$1")
fail() {
  echo "package check: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

lintian --fail-on error --suppress-tags initial-upload-closes-no-bugs "$deb" ||
  fail "lintian reports errors"
dpkg-deb -x "$deb" "$work/unpacked"
appstreamcli validate --no-net "$work"/unpacked/usr/share/metainfo/*.metainfo.xml ||
  fail "the AppStream metainfo does not validate"
desktop-file-validate "$work/unpacked/usr/share/applications/vuxa-control.desktop" ||
  fail "the desktop entry does not validate"
rule=$(find "$work/unpacked" -path '*/udev/rules.d/*vuxa-control.rules')
[ -n "$rule" ] && grep -q 'TAG+="uaccess"' "$rule" || fail "no udev rule giving the camera to the seat"

if [ "$(id -u)" -ne 0 ]; then
  echo "package check: not root, so not installed; the package itself is sound"
  exit 0
fi
dpkg -s vuxa-control >/dev/null 2>&1 && fail "vuxa-control is installed already; remove it first"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null ||
  fail "apt cannot install the package"
dpkg-query -L vuxa-control >"$work/files"

export VUXA_SIMULATOR=$work/camera.json
unset VUXA_BACKEND
case $(vuxactl --version) in "vuxactl (Vuxa Control) "*) ;; *) fail "vuxactl --version" ;; esac
[ "$(vuxactl cameras | awk 'NR == 2 { print $1 }')" = 1-1 ] || fail "vuxactl cameras lists no camera"
vuxactl | grep -q '^zoom ' || fail "vuxactl lists no controls"
unset VUXA_SIMULATOR

# The installed app, headless, on its own simulated camera; it knows the
# package manager owns it.
shot=$work/shot.png
env -u GST_PLUGIN_PATH QT_QPA_PLATFORM=offscreen VUXA_SNAPSHOT="$shot" VUXA_SNAPSHOT_DELAY=2 \
  QT_LOGGING_RULES="vuxa.update.info=true" XDG_RUNTIME_DIR="$work" HOME="$work" \
  vuxa-control --simulated >"$work/app.log" 2>&1 &
app=$!
for _ in $(seq 300); do [ -s "$shot" ] && break; sleep 0.1; done
sleep 0.2
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
[ -s "$shot" ] || fail "the installed app drew no window: $(tail -n 5 "$work/app.log")"
python3 "$(dirname "$0")/../support/picture_check.py" "$shot" ||
  fail "the installed app shows no picture: $(tail -n 5 "$work/app.log")"
grep -q 'installed by the package manager' "$work/app.log" ||
  fail "the installed app would update itself: $(tail -n 5 "$work/app.log")"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq vuxa-control >/dev/null || fail "purge failed"
dpkg -s vuxa-control >/dev/null 2>&1 && fail "still installed after the purge"
left=()
# Folders stay when other packages share them; no file or link of ours may.
while read -r path; do
  if [ ! -d "$path" ] && { [ -e "$path" ] || [ -L "$path" ]; }; then left+=("$path"); fi
done <"$work/files"
for own in /usr/lib/vuxa-control /usr/share/doc/vuxa-control; do
  [ ! -e "$own" ] || left+=("$own")
done
[ ${#left[@]} -eq 0 ] || fail "left behind after the purge: ${left[*]}"
echo "package check: $(basename "$deb") builds, validates, installs, runs and purges cleanly"
