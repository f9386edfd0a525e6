#!/usr/bin/env bash
# Runs a command inside a PipeWire session of its own: a private D-Bus
# session, the daemon and its session manager (without which PipeWire links
# no stream), all in the runtime folder the caller was given. The daemon's
# process id is in VUXA_PIPEWIRE_PID.
#   pipewire_session.sh COMMAND [ARG...]
set -euo pipefail
if [ -z "${VUXA_IN_SESSION:-}" ]; then
  export VUXA_IN_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi
export PIPEWIRE_RUNTIME_DIR=$XDG_RUNTIME_DIR
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait' EXIT
pipewire >"$XDG_RUNTIME_DIR/pipewire.log" 2>&1 &
pids+=($!)
export VUXA_PIPEWIRE_PID=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/pipewire-0" ] || { cat "$XDG_RUNTIME_DIR/pipewire.log"; exit 1; }
wireplumber >"$XDG_RUNTIME_DIR/wireplumber.log" 2>&1 &
pids+=($!)
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || tail -n 20 "$XDG_RUNTIME_DIR"/pipewire.log "$XDG_RUNTIME_DIR"/wireplumber.log
exit "$status"
