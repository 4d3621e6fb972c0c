#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the program and starts it; any
# arguments go to the program (for example /a/path/to/run.lmc for an
# unattended run: the file name follows "/a" without a blank). Without a
# display and without arguments it says how to run unattended instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<TEXT
There is no display to show the window on. The program runs unattended from
an auto-execution file, named right after /a (no blank in between):

  bash scripts/run.sh /ns /a/path/to/run.lmc

It counts or compares, saves its report into the file's result folder and
exits 0 when the report was saved (2 when the run failed; the reason is on
standard error). To try it on the shipped example:

  bash scripts/example.sh
TEXT
  exit 2
fi
exec build/stage/mirtolumo "$@"
