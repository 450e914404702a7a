#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into $BUILD_DIR (default: build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
jobs=$(nproc); [ "$jobs" -gt 16 ] && jobs=16
cmake --build "$build" -j "$jobs" -- --no-print-directory
