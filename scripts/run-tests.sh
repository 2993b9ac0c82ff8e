#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite: the main build with every
# test, the AddressSanitizer+UBSan build, the ThreadSanitizer stress tests, and short fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)
# Let ccache reuse objects compiled in another checkout of the same sources.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1

echo "== main build and tests"
cmake --workflow --preset dev

echo "== AddressSanitizer + UBSan"
cmake --workflow --preset asan

echo "== ThreadSanitizer (tests labelled tsan)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target tsan_tests
ctest --preset tsan

echo "== fuzzing (short bounded runs)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzz_targets
fuzz_seconds=${FUZZ_SECONDS:-20}
for target in build/fuzz/tests/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target"); corpus="tests/fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d); [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "-- $name for ${fuzz_seconds}s"
  "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 "$work" >"$work.log" 2>&1 \
    || { tail -n 40 "$work.log"; exit 1; }
  tail -n 1 "$work.log"
done
echo "all test stages passed"
