#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the program and starts it; any
# arguments go to the program (for example /a run.lmc for an unattended run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target mirtolumo zoridudevo stepbench >/dev/null
exec build/stage/mirtolumo "$@"
