#!/bin/sh
# Runs a test in a home of its own: HOME and the XDG folders (settings,
# data, cache, runtime) in a fresh temporary folder, removed afterwards, so
# that no test reads or writes the settings of whoever runs the suite.
#   isolated.sh COMMAND [ARG...]
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/vuxa-test.XXXXXX") || exit 1
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/run" && chmod 700 "$home/run" || exit 1
HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
XDG_RUNTIME_DIR=$home/run
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR
"$@"
status=$?
rm -rf "$home"
exit $status
