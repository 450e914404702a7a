#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine. Extra arguments go to ctest
# (for example -R core.String). Ends with ctest's summary and its exit code.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
BUILD_DIR=$build bash "$root/scripts/build.sh" || exit 1

prefix=$build/wineprefix
"$root/cmake/wine-prefix.sh" "$prefix" make
# Wine's first start leaves processes that hold stdout open; start them before CTest does.
"$root/cmake/wine-prefix.sh" "$prefix" warm
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
log=$build/ctest.log
(cd "$build" && LC_ALL=C ctest -j "$jobs" --output-on-failure --timeout 300 "$@") 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
"$root/cmake/wine-prefix.sh" "$prefix" stop
# ctest lists skipped tests after its summary; repeat the summary so it is the last line.
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1
exit $rc
