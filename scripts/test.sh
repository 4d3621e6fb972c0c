#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the project twice (a normal build and
# one with address and undefined-behaviour sanitizers) and runs every test,
# then runs every fuzz target for a bounded time (FUZZ_SECONDS each, 20 by
# default).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" >/dev/null
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

echo "== normal build"
run_build build
echo "== sanitizer build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_build build-asan -DMIRTO_SANITIZE=ON
echo "== fuzzing, ${FUZZ_SECONDS:-20} s per target"
FUZZ_SECONDS=${FUZZ_SECONDS:-20} bash scripts/fuzz.sh
