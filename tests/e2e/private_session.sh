#!/usr/bin/env bash
# Runs a command in a D-Bus session of its own whose accessibility bus is its
# own too: at-spi's bus launcher puts its socket under $XDG_RUNTIME_DIR (or
# ~/.cache when that is unset), which would otherwise be shared by every run
# on the machine, and one run would take over another's bus.
set -euo pipefail
runtime=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-e2e-runtime.XXXXXX")
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
dbus-run-session -- "$@"
