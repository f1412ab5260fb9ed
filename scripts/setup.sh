#!/usr/bin/env bash
# Installs what the build, the tests and the main job need, from Debian's
# packages. Idempotent, and silent when everything is already there.
# Runs as root (or through sudo when that is available).
set -euo pipefail

packages=(
    cmake make
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
    binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
    wine64
    xvfb xauth x11-utils
    googletest
    clang libclang-rt-14-dev
    fonts-wqy-microhei fonts-wine
    imagemagick
    python3
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: run as root to install: ${missing[*]}" >&2; exit 1; }
    SUDO=sudo
fi
# 32-bit Wine must not be installed: it cannot run here and /usr/bin/wine
# would then pick it.
echo "setup: installing ${missing[*]}" >&2
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
