#!/usr/bin/env bash
# A seeded random walk of the program built with AddressSanitizer and
# UndefinedBehaviorSanitizer (in $BUILD_DIR, default build-sanitize), under a
# private X server and accessibility bus. Prints the seed; the same seed
# replays the same walk. Exits non-zero at the first step whose checks fail.
#   scripts/soak.sh [STEPS] [SEED]     (default 300 steps, a random seed)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-sanitize}"
steps="${1:-300}"
seed_args=()
if [ -n "${2:-}" ]; then seed_args=(--seed "$2"); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVO_SANITIZE=ON \
    "${launcher[@]}" >/dev/null
fi
cmake --build "$build" --target tarvo
# Sanitizer builds are slow: every wait of the walk is stretched.
export TARVO_E2E_TIMEOUT_SCALE="${TARVO_E2E_TIMEOUT_SCALE:-3}"
# The system's python, which has the accessibility bindings, in a private
# session and accessibility bus.
export PYTHONDONTWRITEBYTECODE=1
exec bash "$root/tests/e2e/private_session.sh" /usr/bin/python3 "$root/tests/e2e/soak.py" \
  "$build/tarvo" --steps "$steps" "${seed_args[@]}"
