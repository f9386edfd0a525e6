#!/usr/bin/env bash
# The demo (scripts/run) in a temporary home: it runs headless and writes
# its snapshot, and leaves the settings and data of the home as they were (a
# demo on the user's settings would remember its camera there, and restore
# the user's kept values into it).
#   demo_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/Pellworth" "$home/.local/share"
printf '[General]\nother=1\n' >"$home/.config/Pellworth/Other.conf"
before=$(cd "$home" && find .config .local -printf '%p %s %T@\n' | sort)
shot=$home/../vuxa-demo-$$.png
if ! env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_RUNTIME_DIR \
  HOME="$home" VUXA_SNAPSHOT="$shot" scripts/run >"$home/../vuxa-demo-$$.out" 2>&1; then
  echo "demo_test: scripts/run failed:" >&2
  cat "$home/../vuxa-demo-$$.out" >&2
  rm -f "$shot" "$home/../vuxa-demo-$$.out"
  exit 1
fi
rm -f "$home/../vuxa-demo-$$.out"
[ -s "$shot" ] || { echo "demo_test: no snapshot" >&2; exit 1; }
python3 tests/support/picture_check.py "$shot" || { rm -f "$shot"; exit 1; }
rm -f "$shot"
after=$(cd "$home" && find .config .local -printf '%p %s %T@\n' | sort)
if [ "$before" != "$after" ]; then
  echo "demo_test: the demo changed the user's home:" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  exit 1
fi
echo "demo_test: the user's home is as it was"

# A display that cannot be reached: the demo says why, not only that the
# window ended.
out=$(env -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_RUNTIME_DIR \
  HOME="$home" DISPLAY=:unreachable scripts/run 2>&1) && status=0 || status=$?
if [ "$status" -eq 0 ] || ! grep -q "could not connect to display" <<<"$out"; then
  echo "demo_test: with a display that cannot be reached, scripts/run said (status $status):" >&2
  echo "$out" >&2
  exit 1
fi
echo "demo_test: a display that cannot be reached is named"
