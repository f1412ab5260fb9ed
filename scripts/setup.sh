#!/usr/bin/env bash
# Installs what the build, the tests and the main job need, from Debian's
# packages, in both profiles. Idempotent: when everything is there it costs
# a few seconds and says nothing. Runs as root (or through sudo when that is
# available).
#
#   bash scripts/setup.sh [--i686-only | --no-i686-wine | --coverage] [--help]
#
#   --i686-only     only the standard profile's Wine (the chroot below)
#   --no-i686-wine  everything but it: enough to build both profiles and to
#                   run the extended one
#   --coverage      as --no-i686-wine, and what scripts/coverage.sh needs
#                   besides (gcovr): the report is of the extended profile,
#                   and the test command does not pay for it
#
# The extended profile (x86_64) runs on the host's 64-bit Wine. The standard
# profile (i686) runs on the Wine of a Debian sid chroot shared by every
# checkout of this machine (scripts/wine-i686.sh): Wine's own WoW64 when the
# kernel runs 32-bit code, otherwise the 32-bit Wine under qemu-i386. Only
# what runs a program of the standard profile needs it: building one does
# not.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

source "$root/scripts/options.sh"
i686_only=0
coverage=0
i686_wine=1
setup_option() {
    case "$1" in
    --i686-only) i686_only=1 ;;
    --no-i686-wine) i686_wine=0 ;;
    --coverage) coverage=1 i686_wine=0 ;;
    esac
}
qs_read_options setup "--i686-only --no-i686-wine --coverage" setup_option "$@"
[ "$i686_only$i686_wine" != 10 ] || qs_option_error "--i686-only does not go with --no-i686-wine or --coverage"

packages=(
    cmake make ccache
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
    binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
    wine64
    xvfb xauth x11-utils
    googletest
    libz-mingw-w64-dev  # zlib for both MinGW profiles: the pictures' PNG compression
    clang libclang-rt-14-dev
    shellcheck  # the scripts' host test
    fonts-wqy-microhei fonts-wine
    imagemagick
    gnuplot-nox
    python3
    debootstrap
    osslsigncode openssl pkgconf
)
[ "$coverage" = 0 ] || packages+=(gcovr)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: run as root" >&2; exit 1; }
    SUDO=sudo
fi

if [ "$i686_only" = 0 ]; then
    to_install=()
    for p in "${packages[@]}"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
        [ "$status" = "installed" ] || to_install+=("$p")
    done
    if [ ${#to_install[@]} -gt 0 ]; then
        # The host's Wine stays 64-bit only: a 32-bit Wine on the host would
        # become /usr/bin/wine's choice, and cannot run where the kernel runs
        # no 32-bit code.
        echo "setup: installing ${to_install[*]}" >&2
        $SUDO apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${to_install[@]}" >/dev/null
    fi
fi

# The standard profile's Wine: a chroot of its own, provisioned once per machine.
[ "$i686_wine" = 1 ] || exit 0
# shellcheck disable=SC2016 # expanded by the shell started here, as root
$SUDO env QS_ROOT="$root" bash -c 'source "$1/scripts/wine-i686.sh" && qs_i686_provision' _ "$root"
