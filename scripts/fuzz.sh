#!/usr/bin/env bash
# Builds the fuzz targets with Clang (in $FUZZ_BUILD_DIR, default build-fuzz)
# and runs one target, or every one in turn, for SECONDS each (default 60).
# Each run starts from the checked-in seeds (fuzz/corpus/TARGET) and the
# corpus earlier runs left in the build folder, and ends with the target's
# executions per second, coverage and corpus size. A crash or a broken
# property stops that target; its input is kept in the build folder's
# artifacts/ and the script exits non-zero.
#   scripts/fuzz.sh [TARGET|all] [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
only="${1:-all}"
seconds="${2:-60}"

cxx="$(command -v clang++ || command -v clang++-14 || true)"
if [ -z "$cxx" ]; then
  echo "fuzz.sh: clang++ not found (scripts/setup.sh installs it)" >&2
  exit 1
fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DTARVO_FUZZ=ON -DBUILD_TESTING=OFF -DTARVO_BENCH=OFF "${launcher[@]}" >/dev/null
targets=()
for source in "$root"/fuzz/*.cpp; do
  name="$(basename "$source" .cpp)"
  if [ "$only" = all ] || [ "$only" = "$name" ]; then targets+=("$name"); fi
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz target named '$only'" >&2
  exit 2
fi
if ! grep -q fuzz_ "$build/build.ninja" 2>/dev/null; then
  echo "fuzz.sh: Clang's libFuzzer runtime not found (Debian: libclang-rt-14-dev)" >&2
  exit 1
fi
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

# The settings target writes a settings file for every input: on a RAM disk
# when there is one.
tmp="${TMPDIR:-/tmp}"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then tmp=/dev/shm; fi
failed=()
for name in "${targets[@]}"; do
  corpus="$build/corpus/$name"
  mkdir -p "$corpus" "$build/artifacts"
  cp -n "$root/fuzz/corpus/$name/"* "$corpus/" 2>/dev/null || true
  log="$build/fuzz-$name.log"
  echo "== $name: ${seconds}s"
  # QSettings keeps every settings file it has read in a cache of its own,
  # so each input leaves memory behind by design, and a leak search after
  # every input would take most of the time.
  extra=()
  if [ "$name" = settings_store ]; then extra=(-detect_leaks=0); fi
  status=0
  TMPDIR="$tmp" "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
    "${extra[@]}" "$corpus" >"$log" 2>&1 || status=$?
  # The last status line: "#123 DONE cov: 45 ft: 67 corp: 8/90b lim: ... exec/s: 1000 ..."
  line="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  cov="$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$line")"
  ft="$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$line")"
  corp="$(sed -nE 's/.* corp: ([0-9]+)\/([0-9a-zA-Z]+).*/\1 inputs, \2/p' <<<"$line")"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
  echo "   executions: ${runs:-?} (${rate:-?}/s), coverage: ${cov:-?} edges (${ft:-?} features)," \
    "corpus: ${corp:-?}"
  if [ $status -ne 0 ]; then
    failed+=("$name")
    grep -E 'property failed|ERROR:|runtime error|SUMMARY' "$log" | head -n 5 | sed 's/^/   /'
    echo "   input kept: $(ls -t "$build/artifacts/$name-"* 2>/dev/null | head -n 1)"
  fi
done
echo "fuzz.sh: ${SECONDS} s in all, the build included"
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz.sh: failed: ${failed[*]} (full output in $build/fuzz-<target>.log)" >&2
  exit 1
fi
