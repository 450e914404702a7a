#!/usr/bin/env bash
# Installs what is missing, builds, and renders tools/demo/sample.srt (or the .srt given as the first
# argument) through tarvelo.dll's exports into PNG pictures under $BUILD_DIR/demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
input=${1:-$root/tools/demo/sample.srt}
BUILD_DIR=$build bash "$root/scripts/build.sh"

prefix=$build/wineprefix
"$root/cmake/wine-prefix.sh" "$prefix" make
# The prefix maps no drive to the Linux root, so the file and the pictures pass through its C: drive.
work=$prefix/drive_c/tarvelo-demo
rm -rf "$work" && mkdir -p "$work"
cp "$input" "$work/input.srt"
rc=0
"$build/bin/wine-run" tarvelo_demo.exe 'C:\tarvelo-demo\input.srt' 'C:\tarvelo-demo\frames' </dev/null || rc=$?
"$root/cmake/wine-prefix.sh" "$prefix" stop
rm -rf "$build/demo" && mkdir -p "$build/demo"
[ -d "$work/frames" ] && cp "$work"/frames/*.png "$build/demo/" 2>/dev/null || true
echo "pictures: $build/demo"
exit $rc
