#!/bin/sh
# Runs a command with VUXA_SMALL_DISK naming a 1 MiB filesystem of its own,
# mounted in a private mount namespace (as root, or else in a user namespace).
# Exits 77, "skipped", where the system allows neither.
set -eu
if [ -z "${VUXA_SMALL_DISK_INSIDE:-}" ]; then
  export VUXA_SMALL_DISK_INSIDE=1
  if [ "$(id -u)" -eq 0 ]; then set -- -m "$0" "$@"; else set -- -rm "$0" "$@"; fi
  unshare "$1" true 2>/dev/null || exit 77
  exec unshare "$@"
fi
dir=$(mktemp -d)
if ! mount -t tmpfs -o size=1m tmpfs "$dir" 2>/dev/null; then
  rmdir "$dir"
  exit 77
fi
status=0
VUXA_SMALL_DISK=$dir "$@" || status=$?
umount "$dir"
rmdir "$dir"
exit $status
