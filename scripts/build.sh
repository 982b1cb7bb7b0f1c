#!/usr/bin/env bash
# Configures and builds TARVO in $BUILD_DIR (default: build). TARVO_SANITIZE=ON
# builds with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DTARVO_SANITIZE="${TARVO_SANITIZE:-OFF}" >/dev/null
cmake --build "$build"
