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
(cd "$build" && LC_ALL=C ctest -j "$jobs" --output-on-failure --timeout 300 "$@")
rc=$?
"$root/cmake/wine-prefix.sh" "$prefix" stop
exit $rc
