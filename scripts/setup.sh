#!/usr/bin/env bash
# Installs what the build needs on Debian 12 (amd64, as root) and does nothing when all is there.
set -euo pipefail

packages=(g++-mingw-w64-i686-posix wine wine32:i386 cmake make googletest dpkg-dev clang-format git)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# Debian's tinyxml source is fetched by the configure step; that needs a deb-src entry
# made from the machine's own deb822 sources (same mirrors, suites and keys).
src_list=/etc/apt/sources.list.d/tarvelo-deb-src.sources
need_update=0
if [ ! -f "$src_list" ]; then
  base=/etc/apt/sources.list.d/debian.sources
  if [ -f "$base" ]; then
    awk 'BEGIN{RS="";ORS="\n\n"} /(^|\n)Types:[^\n]*deb([ \t]|$|\n)/ {sub(/Types:[^\n]*/,"Types: deb-src"); print}' "$base" > "$src_list"
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/tarvelo-deb-src.list
    : > "$src_list"
  fi
  need_update=1
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine needs a font or text measures 0x0; wine32 brings DejaVu with it.
if ! ls /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf >/dev/null 2>&1; then
  apt-get install -y -q --no-install-recommends fonts-dejavu-core
fi
