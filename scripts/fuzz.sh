#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour
# sanitizers on), runs the kept regression cases of each target once, then
# fuzzes each target for a bounded time over a seed corpus made from the
# shipped settings and definitions and the test fixtures.
#
#   bash scripts/fuzz.sh                      every target, 20 s each
#   FUZZ_SECONDS=3600 bash scripts/fuzz.sh    a long run, an hour each
#   bash scripts/fuzz.sh count_compare_fuzz   one target
#
# What a run finds is written to build-fuzz/artifacts/ and the script fails;
# once fixed, the input is kept under fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRTO_FUZZ=ON \
  -DMIRTO_WERROR=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

# Seeds: the shipped files, the fixtures, and for the count and compare
# target each shipped definition with a fixture of its extension as the
# after-change text and that fixture less its first line as the before one.
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{settings_reader_fuzz,lang_def_reader_fuzz,autoexec_reader_fuzz,rule_reader_fuzz}
mkdir -p "$seeds"/{findings_reader_fuzz,count_compare_fuzz,tool_data_fuzz}
cp lang/duzizavi.dat "$seeds/settings_reader_fuzz/"
cp lang/*.edt "$seeds/lang_def_reader_fuzz/"
cp fuzz/seeds/autoexec_reader_fuzz/* "$seeds/autoexec_reader_fuzz/"
cp fuzz/seeds/rule_reader_fuzz/* "$seeds/rule_reader_fuzz/"
cp fuzz/seeds/findings_reader_fuzz/* "$seeds/findings_reader_fuzz/"
sep=$'\f\f\f\n'
for src in tests/engine/count/fixtures/* bench/fixtures/*/*/*; do
  case "$src" in *.records) continue ;; esac
  ext=${src##*.}
  def=lang/$ext.edt
  [ -f "$def" ] || continue
  for switches in '\001' '\026'; do
    out="$seeds/count_compare_fuzz/$(basename "$src")-$(printf '%s' "$switches" | tr -d '\\')"
    { printf "$switches"; cat "$def"; printf '%s' "$sep"; cat "$src"; printf '%s' "$sep"; tail -n +2 "$src"; } >"$out"
  done
done

# The tool's target reads the same parts, its last one as patches.
cp "$seeds"/count_compare_fuzz/* "$seeds/tool_data_fuzz/"

mkdir -p "$build/artifacts"
for t in "${targets[@]}"; do
  echo "== $t"
  exe=$build/fuzz/$t
  if compgen -G "fuzz/regressions/$t/*" >/dev/null; then
    "$exe" fuzz/regressions/$t/* >"$build/artifacts/$t-regressions.log" 2>&1 ||
      { tail -n 60 "$build/artifacts/$t-regressions.log"; echo "$t: a kept regression case fails"; exit 1; }
  fi
  mkdir -p "$build/corpus/$t"
  log=$build/artifacts/$t.log
  if ! "$exe" "$build/corpus/$t" "$seeds/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/artifacts/$t-" -print_final_stats=1 >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$t found a fault; the input is in $build/artifacts/"
    exit 1
  fi
  grep -E "^stat::number_of_executed_units" "$log" || true
done
