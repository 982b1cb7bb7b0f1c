#!/usr/bin/env bash
# Installs what is missing, builds TARVO with warnings as errors and runs
# every test. Exits non-zero when any test fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
BUILD_DIR="$build" TARVO_WERROR="${TARVO_WERROR:-ON}" "$root/scripts/build.sh"
# Window tests run offscreen; the end-to-end tests start their own X server.
ctest --test-dir "$build" --output-on-failure --timeout 600
