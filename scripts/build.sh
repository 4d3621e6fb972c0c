#!/usr/bin/env bash
# Sets up a fresh Debian machine and builds the program and the measuring
# programs into build/stage/ (an optimised Release build). Prints nothing when
# it works.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target mirtolumo zoridudevo stepbench >/dev/null
