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
echo "installed and checked under a fresh prefix"
