#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the project twice (an optimised
# Release build and one with address and undefined-behaviour sanitizers) and
# runs every test, then the README's example run on the Release build, then
# every fuzz target for a bounded time (FUZZ_SECONDS each, 20 by default).
# MIRTO_WERROR=ON (as CI sets it) makes compiler warnings errors.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
werror=${MIRTO_WERROR:-OFF}
run_build() {
  local dir=$1 type=$2; shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DMIRTO_WERROR="$werror" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" >/dev/null
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

echo "== Release build"
run_build build Release
echo "== example run"
bash scripts/example.sh
echo "== sanitizer build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_build build-asan RelWithDebInfo -DMIRTO_SANITIZE=ON
echo "== fuzzing, ${FUZZ_SECONDS:-20} s per target"
FUZZ_SECONDS=${FUZZ_SECONDS:-20} bash scripts/fuzz.sh
