#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the oracles need,
# only those that are missing.
set -euo pipefail

packages=(
  g++ clang cmake ninja-build make binutils
  libgtest-dev libgmock-dev libbenchmark-dev
  time valgrind linux-perf python3
  libwpd-tools libwpg-tools libwps-tools libwmf-bin librsvg2-bin zlib1g-dev
  fonts-urw-base35
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
    echo "missing packages and no root: ${missing[*]}" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
