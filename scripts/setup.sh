#!/usr/bin/env bash
# Installs what the build, the tests and the main job need, from Debian's
# packages, in both profiles. Idempotent: when everything is there it costs
# a few seconds and says nothing. Runs as root (or through sudo when that is
# available).
#
#   bash scripts/setup.sh [--i686-only | --coverage]
#
# --coverage installs what scripts/coverage.sh needs besides (gcovr), and
# leaves the standard profile's Wine alone: the report is of the extended
# profile, and the test command does not pay for it.
#
# The extended profile (x86_64) runs on the host's 64-bit Wine. The standard
# profile (i686) runs on the Wine of a Debian sid chroot shared by every
# checkout of this machine (scripts/wine-i686.sh): Wine's own WoW64 when the
# kernel runs 32-bit code, otherwise the 32-bit Wine under qemu-i386.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

i686_only=0
coverage=0
case "${1:-}" in
--i686-only) i686_only=1 ;;
--coverage) coverage=1 ;;
"") ;;
*) echo "setup: unknown option $1 (--i686-only or --coverage)" >&2; exit 2 ;;
esac

packages=(
    cmake make ccache
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
    binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
    wine64
    xvfb xauth x11-utils
    googletest
    clang libclang-rt-14-dev
    fonts-wqy-microhei fonts-wine
    imagemagick
    gnuplot-nox
    python3
    debootstrap
)
[ "$coverage" = 0 ] || packages+=(gcovr)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: run as root" >&2; exit 1; }
    SUDO=sudo
fi

if [ "$i686_only" = 0 ]; then
    missing=()
    for p in "${packages[@]}"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
        [ "$status" = "installed" ] || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        # The host's Wine stays 64-bit only: a 32-bit Wine on the host would
        # become /usr/bin/wine's choice, and cannot run where the kernel runs
        # no 32-bit code.
        echo "setup: installing ${missing[*]}" >&2
        $SUDO apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
fi

[ "$coverage" = 0 ] || exit 0
# The standard profile's Wine: a chroot of its own, provisioned once per machine.
$SUDO env QS_ROOT="$root" bash -c 'source "$1/scripts/wine-i686.sh" && qs_i686_provision' _ "$root"
