#!/usr/bin/env bash
# Installs a release of about 200 MB served from 127.0.0.1 and prints the
# updater's peak memory. Usage: bench/update.sh [MEGABYTES]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(bench/build-dir --with python3)
work=$(mktemp -d)
trap 'kill "${server:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
size=${1:-200}
port=$((20000 + RANDOM % 20000))

minisign -G -W -p "$work/key.pub" -s "$work/key" >/dev/null
bundle() {  # PATH BUILD
  mkdir -p "$1/Contents/MacOS"
  sed -e "s|<string>1</string>|<string>$2</string>|" \
      -e "s|<key>VuxaUpdateFeed</key>|&|" "$dir/VuxaControl.app/Contents/Info.plist" >"$1/Contents/Info.plist"
  sed -i "/<key>VuxaUpdateFeed<\/key>/{n;s|<string>.*</string>|<string>http://127.0.0.1:$port/</string>|;}" "$1/Contents/Info.plist"
  printf '#!/bin/sh\n' >"$1/Contents/MacOS/VuxaControl"
  chmod +x "$1/Contents/MacOS/VuxaControl"
}
bundle "$work/installed/VuxaControl.app" 1
bundle "$work/release/VuxaControl.app" 2
head -c "${size}M" /dev/urandom >"$work/release/VuxaControl.app/Contents/MacOS/payload"
scripts/release --bundle "$work/release/VuxaControl.app" --key "$work/key" --team BENCHTEAM1 --out "$work/www" >/dev/null
echo "archive: $(du -h "$work"/www/*.zip | cut -f1)"
(cd "$work/www" && exec python3 -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &
server=$!
sleep 1
"$dir/bench/update_bench" "$work/installed/VuxaControl.app" "$work/key.pub" BENCHTEAM1
