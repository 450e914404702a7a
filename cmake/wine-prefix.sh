#!/usr/bin/env bash
# Makes the build's own Wine prefix once (quiet, null graphics driver, no crash dialog, no drive
# mapped to the Linux root), or with "warm" starts its wineserver so tests do not wait on Wine's
# first-start processes, or with "stop" ends that wineserver.
set -u
prefix=$1
action=${2:-make}
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win32
export HOME=$prefix/home XDG_DATA_HOME=$prefix/home/.local/share
mkdir -p "$HOME" "$XDG_DATA_HOME"

case $action in
  make)
    [ -f "$prefix/.tarvelo-ready" ] && exit 0
    wineboot -i </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
    wineserver -k </dev/null >/dev/null 2>&1; wineserver -w </dev/null >/dev/null 2>&1
    rm -f "$prefix/dosdevices/z:"
    touch "$prefix/.tarvelo-ready"
    ;;
  warm)
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1; wineserver -w </dev/null >/dev/null 2>&1
    ;;
esac
exit 0
