#!/usr/bin/env bash
# Installs what is missing, builds, runs every benchmark under tools/ (the folders named bench or
# <something>bench) in the build's Wine prefix, and prints one table of their figures with each
# goal beside it. Benchmarks print and never fail: the exit code is 0 unless the build fails. Each
# program's own output is kept in $BUILD_DIR/bench/<name>.log.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
BUILD_DIR=$build bash "$root/scripts/build.sh" >/dev/null || exit 1

prefix=$build/wineprefix
"$root/cmake/wine-prefix.sh" "$prefix" make
# Wine's first start leaves processes that hold stdout open; start them before the benchmarks do.
"$root/cmake/wine-prefix.sh" "$prefix" warm
out=$build/bench
rm -rf "$out" && mkdir -p "$out"
figures=$out/figures.txt
: >"$figures"
for dir in "$root"/tools/*/; do
    name=$(basename "$dir")
    case $name in bench | *bench) ;; *) continue ;; esac
    [ -f "$build/bin/tarvelo_$name.exe" ] || continue
    printf 'running %-16s' "$name" >&2
    start=$SECONDS
    rc=0
    "$build/bin/wine-run" "tarvelo_$name.exe" </dev/null >"$out/$name.log" 2>&1 || rc=$?
    printf ' %4d s%s\n' $((SECONDS - start)) "$([ $rc -eq 0 ] || echo "  (exit code $rc, see $out/$name.log)")" >&2
    tr -d '\r' <"$out/$name.log" | sed -n "s/^BENCH /$name|/p" >>"$figures"
done
"$root/cmake/wine-prefix.sh" "$prefix" stop

# One row per figure: a goal "<= N" or ">= N" is checked against the value; "-" has none.
awk -F'|' '
    BEGIN { printf "%-14s %-36s %12s  %-16s %-9s %s\n", "program", "figure", "value", "unit", "goal", ""; }
    {
        verdict = "";
        if ($5 ~ /^<= */) { limit = $5; sub(/^<= */, "", limit); verdict = ($3 + 0 <= limit + 0) ? "met" : "MISSED"; }
        else if ($5 ~ /^>= */) { limit = $5; sub(/^>= */, "", limit); verdict = ($3 + 0 >= limit + 0) ? "met" : "MISSED"; }
        printf "%-14s %-36s %12s  %-16s %-9s %s\n", $1, $2, $3, $4, $5, verdict;
    }' "$figures"
exit 0
