#!/usr/bin/env bash
# Installs what is missing, builds TARVO and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "tarvo: no display: TARVO is a desktop program and needs DISPLAY or WAYLAND_DISPLAY set." >&2
  exit 1
fi
"$root/scripts/setup.sh" --run
"$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/tarvo" "$@"
