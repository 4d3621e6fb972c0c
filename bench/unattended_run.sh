#!/bin/sh
# Measures an unattended run of the program from start to exit: one small
# source file counted and one CSV report saved, without a display. Each run
# is repeated and the best and the median wall-clock time are printed, with
# the report each run saved checked to be there.
#
# Usage: unattended_run.sh [-r REPEAT] [-b MIRTOLUMO]
#   -r   runs (default 10); the machine may be shared, so quote the best
#   -b   the program (default build/stage/mirtolumo, where scripts/build.sh
#        puts it); it runs with "/ml" so that it saves no settings at exit
set -e
here=$(cd "$(dirname "$0")" && pwd)
repeat=10
prog=$here/../build/stage/mirtolumo
while getopts r:b: opt; do
  case $opt in
    r) repeat=$OPTARG ;;
    b) prog=$OPTARG ;;
    *) sed -n '7,11p' "$0" >&2; exit 2 ;;
  esac
done
[ -x "$prog" ] || { echo "no program at $prog (build it with scripts/build.sh, or name one with -b)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/out" "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
printf 'int main(void)\n{\n  /* start */\n  return 0;\n}\n' >"$work/src/main.c"
printf '[MSGMODE]\r\n1\r\n[AFTPATH]\r\n%s\r\n[EXEMODE]\r\n2\r\n[RSLMODE]\r\n0\r\n[RSLPATH]\r\n%s\r\n' \
  "$work/src" "$work/out" >"$work/run.lmc"

times=
i=0
while [ "$i" -lt "$repeat" ]; do
  rm -f "$work/out"/*
  start=$(date +%s%N)
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u TEMP XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" \
    "$prog" /ns /ml "/a$work/run.lmc" >"$work/stdout" 2>"$work/stderr" || {
    echo "the run failed:" >&2
    cat "$work/stderr" >&2
    exit 1
  }
  end=$(date +%s%N)
  report=$(cat "$work/stdout")
  [ -s "$report" ] || { echo "no report saved: $report" >&2; exit 1; }
  times="$times $((end - start))"
  i=$((i + 1))
done
echo "$times" | tr ' ' '\n' | sed '/^$/d' | sort -n | awk -v n="$repeat" '
  { t[NR] = $1 }
  END { printf "runs=%d best=%.3f median=%.3f seconds\n", n, t[1] / 1e9, t[int((NR + 1) / 2)] / 1e9 }'
