#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite:
#  1. the main build with every test (in parallel);
#  2. the release build of the app, as users run it, and a brief run of every benchmark (the
#     start-up benchmark times that release build);
#  3. the AddressSanitizer + LeakSanitizer + UBSan build of the tests labelled asan;
#  4. the ThreadSanitizer build of the tests labelled tsan;
#  5. short fuzz runs (clang, AddressSanitizer, UBSan where the target adds it, halting on the
#     first report).
# Each sanitizer stage builds only the tests it runs. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)
# Let ccache reuse objects compiled in another checkout of the same sources.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
started=$SECONDS
stage() { echo; echo "== $* (at $(( (SECONDS - started) / 60 ))m$(( (SECONDS - started) % 60 ))s)"; }

stage "main build and tests"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
ctest --preset dev

stage "release build of the app"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target dreamloom

stage "benchmarks (brief runs, ratios to their references)"
# The start-up benchmark times the release build, as users run it.
export DREAMLOOM_STARTUP_APP=$PWD/build/release/src/app/dreamloom
# An error in a benchmark fails the stage; missed goals are listed together at its end and do
# not (these machines are noisy).
# The app's own console lines ("delete ...", "should ask for review: ...") are left out.
missed=$(mktemp)
for bench in build/dev/bench/*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  echo "-- $(basename "$bench")"
  DREAMLOOM_BENCH_BRIEF=1 DREAMLOOM_BENCH_MISSED="$missed" "$bench" 2>&1 | grep -v '^delete \|^should ask for review: '
done
if [ -s "$missed" ]; then
  echo; echo "Goals missed in this run (not a failure):"
  awk -F '\t' '{ printf "  %-20s %-64s %8s  %s\n", $1, $2, $3, $4 }' "$missed"
else
  echo; echo "Every benchmark goal was met in this run."
fi
rm -f "$missed"

stage "AddressSanitizer + LeakSanitizer + UBSan (tests labelled asan)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan

stage "ThreadSanitizer (tests labelled tsan)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan

stage "fuzzing (short bounded runs)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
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
stage "all test stages passed"
