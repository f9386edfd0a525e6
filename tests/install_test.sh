#!/bin/sh
# Installs the build under a fresh prefix and checks what a desktop and a
# shell find there: the launcher names the installed app (never the build
# tree), the icon is in the theme, vuxactl runs from PATH.
#   install_test.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
    echo "install_test: $*" >&2
    exit 1
}
cmake --install "$build" --prefix "$prefix" >/dev/null
desktop=$prefix/share/applications/vuxa-control.desktop
[ -f "$desktop" ] || fail "no launcher"
exe=$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$desktop")
[ "$exe" = "$prefix/lib/vuxa-control/VuxaControl.app/Contents/MacOS/VuxaControl" ] ||
    fail "the launcher runs '$exe'"
[ -x "$exe" ] || fail "$exe is not there"
grep -q '^Icon=vuxa-control$' "$desktop" || fail "the launcher has no theme icon"
[ -f "$prefix/share/icons/hicolor/scalable/apps/vuxa-control.svg" ] || fail "no icon in the theme"
[ -x "$prefix/lib/vuxa-control/VuxaControl.app/Contents/MacOS/vuxactl" ] || fail "no vuxactl in the bundle"
[ -f "$prefix/lib/vuxa-control/VuxaControl.app/Contents/Resources/camera-presets.sh" ] ||
    fail "no preset script in the bundle"
out=$(PATH="$prefix/bin:$PATH" vuxactl help) || fail "vuxactl on PATH does not run"
case $out in usage:*) ;; *) fail "vuxactl help printed '$out'" ;; esac
for page in vuxactl vuxa-control; do
    [ -f "$prefix/share/man/man1/$page.1" ] || fail "no manual page for $page"
done
[ -f "$prefix/share/bash-completion/completions/vuxactl" ] || fail "no completion for vuxactl"
desktop-file-validate "$desktop" || fail "the launcher does not validate"
grep -q '^StartupWMClass=VuxaControl$' "$desktop" || fail "the launcher names no window class"
out=$(PATH="$prefix/bin:$PATH" vuxa-control --version) || fail "vuxa-control on PATH does not run"
case $out in "Vuxa Control "*) ;; *) fail "vuxa-control --version printed '$out'" ;; esac
# Tried without a camera, as installed: the simulated camera and its picture.
shot=$prefix/shot.png
env -u GST_PLUGIN_PATH -u VUXA_SIMULATOR QT_QPA_PLATFORM=offscreen VUXA_SNAPSHOT="$shot" \
  VUXA_SNAPSHOT_DELAY=2 XDG_RUNTIME_DIR="$prefix" "$prefix/bin/vuxa-control" --simulated \
  >"$prefix/app.log" 2>&1 &
app=$!
for _ in $(seq 200); do [ -s "$shot" ] && break; sleep 0.1; done
sleep 0.2
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
[ -s "$shot" ] || fail "vuxa-control --simulated drew no window: $(tail -n 5 "$prefix/app.log")"
echo "installed and checked under a fresh prefix"
