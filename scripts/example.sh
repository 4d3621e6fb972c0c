#!/usr/bin/env bash
# The example run: builds the program, then, without a window, counts the
# example's after-change sources and compares them with the before-change
# ones by module, saving CSV and HTML reports into a folder that it prints.
# Exits 0 when every report was saved, else with the program's exit status.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

root=$(pwd)
work=$root/build/example
reports=$work/reports
rm -rf "$work"
mkdir -p "$reports"

# The shipped settings, counting by module.
sed '/^\[LCNTKND\]\r$/{n;s/^0\r$/1\r/}' lang/duzizavi.dat >"$work/settings.dat"

# One auto-execution file per report: run (1 compare, 2 count the after
# list), report type (0 CSV, 1 HTML) and the report's name.
write_lmc() {
  printf '[SYSPATH]\r\n%s\r\n[AFTPATH]\r\n%s\r\n[BFRPATH]\r\n%s\r\n[EXEMODE]\r\n%s\r\n[RSLMODE]\r\n%s\r\n[RSLNAME]\r\n%s\r\n[RSLPATH]\r\n%s\r\n' \
    "$work/settings.dat" "$root/example/after" "$root/example/before" "$2" "$3" "$4" "$reports" >"$work/$1"
}
write_lmc count.lmc 2 0 count_
write_lmc compare-csv.lmc 1 0 compare_
write_lmc compare-html.lmc 1 1 compare_

# /ns: no splash; /ml: leaves an open instance and the default settings alone.
for lmc in count.lmc compare-csv.lmc compare-html.lmc; do
  QT_QPA_PLATFORM=offscreen build/stage/mirtolumo /ns /ml "/a$work/$lmc"
done
echo "Reports of the example run: $reports"
ls "$reports"
