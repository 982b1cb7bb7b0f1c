#!/usr/bin/env bash
# Configures and builds TARVO in $BUILD_DIR (default: build). TARVO_SANITIZE=ON
# builds with AddressSanitizer and UndefinedBehaviorSanitizer; TARVO_WERROR=ON
# treats compiler warnings as errors. The configure step says which optional
# parts (tests, benchmarks) it found the tools for.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DTARVO_SANITIZE="${TARVO_SANITIZE:-OFF}" -DTARVO_WERROR="${TARVO_WERROR:-OFF}"
cmake --build "$build"
