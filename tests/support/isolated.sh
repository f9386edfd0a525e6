#!/bin/sh
# Runs a test in a home of its own: HOME and the XDG folders (settings,
# data, cache, runtime) in a fresh temporary folder, removed afterwards, so
# that no test reads or writes the settings of whoever runs the suite.
#   isolated.sh COMMAND [ARG...]
set -u
output=$(mktemp "${TMPDIR:-/tmp}/vuxa-test-output.XXXXXX") || exit 1
run() {
  home=$(mktemp -d "${TMPDIR:-/tmp}/vuxa-test.XXXXXX") || exit 1
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/run" && chmod 700 "$home/run" || exit 1
  # The source texts, English, whatever the language of whoever runs the suite.
  LANG=C.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= \
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    XDG_RUNTIME_DIR=$home/run "$@" >"$output" 2>&1
  status=$?
  rm -rf "$home"
  cat "$output"
}
run "$@"
# LeakSanitizer's own tracer now and then crashes while it stops a busy
# process's threads at exit. That says nothing of the test, which runs once
# more in a fresh home; a leak found is reported as ever.
if [ "$status" -ne 0 ] && grep -q 'LeakSanitizer has encountered a fatal error' "$output"; then
  echo "isolated.sh: LeakSanitizer itself failed; running the test once more" >&2
  run "$@"
fi
rm -f "$output"
exit "$status"
