#!/bin/sh
# Measures this program on one real tree with stepbench: the start-up (an
# empty folder counted), a count of the tree with files whole and by module,
# and a compare of a changed copy against the tree with files whole and by
# module. Each run is repeated and the best time is printed with the peak
# resident memory of that run.
#
# Usage: bench_tree.sh [-r REPEAT] [-c CORE] [-o CSVDIR] [-b STEPBENCH] TREE [AFTER]
#   TREE   the tree to count, and the before-change side of the compares
#   AFTER  the after-change side; without it a changed copy of TREE is made
#          with make_changed_tree.py (fixed seed) in a temporary folder
#   -r     runs per measurement (default 3); the machine may be shared, so
#          the best time is the one to quote
#   -c     the processor core to pin the runs to with taskset (default 0)
#   -o     also writes each run's --csv output (one line per record or row,
#          the summary line last) into CSVDIR, for comparing two builds
#   -b     the stepbench executable (default build/stage/stepbench, where
#          scripts/build.sh puts it)
set -e
here=$(cd "$(dirname "$0")" && pwd)
repeat=3
core=0
csvdir=
prog=$here/../build/stage/stepbench
while getopts r:c:o:b: opt; do
  case $opt in
    r) repeat=$OPTARG ;;
    c) core=$OPTARG ;;
    o) csvdir=$OPTARG ;;
    b) prog=$OPTARG ;;
    *) sed -n '8,18p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
tree=${1:?usage: bench_tree.sh [-r REPEAT] [-c CORE] [-o CSVDIR] [-b STEPBENCH] TREE [AFTER]}
after=$2
[ -x "$prog" ] || { echo "no stepbench at $prog (build it with scripts/build.sh, or name one with -b)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"
shown=$after
if [ -z "$after" ]; then
  after=$work/after
  shown="a changed copy of it (make_changed_tree.py)"
  python3 "$here/make_changed_tree.py" "$tree" "$after" > /dev/null
fi
[ -n "$csvdir" ] && mkdir -p "$csvdir"

# measure NAME ARGS...: prints NAME, the best seconds and the peak memory of
# that run. The start-up line times the whole process; the others take the
# run's own seconds= (cutting, counting, table and compare, without start-up).
measure() {
  name=$1
  shift
  best=
  best_kb=
  i=0
  while [ "$i" -lt "$repeat" ]; do
    t0=$(date +%s%N)
    last=$(taskset -c "$core" "$prog" "$@" 2> /dev/null | tail -n 1)
    t1=$(date +%s%N)
    kb=${last##*peak_kb=}
    if [ "$name" = start-up ]; then
      s=$(echo "$t0 $t1" | awk '{ printf "%.4f", ($2 - $1) / 1e9 }')
    else
      s=${last##*seconds=}
      s=${s%% *}
    fi
    if [ -z "$best" ] || awk "BEGIN { exit !($s < $best) }"; then
      best=$s
      best_kb=$kb
    fi
    i=$((i + 1))
  done
  awk -v n="$name" -v s="$best" -v kb="$best_kb" 'BEGIN { printf "%-20s %10.4f s %10.1f MB\n", n, s, kb / 1024 }'
  if [ -n "$csvdir" ] && [ "$name" != start-up ]; then
    taskset -c "$core" "$prog" "$@" --csv 2> /dev/null > "$csvdir/$(echo "$name" | tr ' ' '_').csv"
  fi
}

files=$(taskset -c "$core" "$prog" count "$tree" 2> /dev/null | tail -n 1)
echo "tree $tree: ${files%% seconds=*}"
echo "compares: $shown against it; best of $repeat runs on core $core"
measure start-up count "$work/empty"
measure "count whole" count "$tree"
measure "count by module" count "$tree" --module
measure "compare whole" compare "$after" "$tree"
measure "compare by module" compare "$after" "$tree" --module
