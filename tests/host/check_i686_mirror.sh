#!/usr/bin/env bash
# check_i686_mirror.sh ROOT: the Debian archive that scripts/wine-i686.sh
# builds the standard profile's chroot from is the one the machine's apt
# sources name, in either form, and none when they name no Debian archive.
# Each case is a made-up machine: its os-release and apt sources.
set -uo pipefail
root=$1
source "$root/scripts/wine-i686.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# machine CASE OS-ID CODENAME: a fresh made-up machine; files are added with
# add PATH (standard input is the content).
machine() {
    current="$work/$1"
    mkdir -p "$current/etc/apt/sources.list.d"
    printf 'ID=%s\nVERSION_CODENAME=%s\n' "$2" "$3" > "$current/etc/os-release"
}
add() { cat > "$current/$1"; }
# expect MIRROR: what the made-up machine's sources give (empty: none).
expect() {
    local got status=0
    got=$(_qs_i686_mirror "$current") || status=$?
    if [ "$got" != "$1" ] || { [ -z "$1" ] && [ "$status" -eq 0 ]; } || { [ -n "$1" ] && [ "$status" -ne 0 ]; }; then
        echo "FAIL $(basename "$current"): expected '${1:-none}', got '${got:-none}' (status $status)"
        failures=$((failures + 1))
    else
        echo "ok   $(basename "$current"): ${1:-none}"
    fi
}

machine deb822 debian bookworm
add etc/apt/sources.list.d/debian.sources <<'T'
Types: deb
URIs: http://security.example/debian-security
Suites: bookworm-security
Components: main

Types: deb deb-src
# a comment inside the entry
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
T
expect http://mirror.example/debian

machine one-line debian bookworm
add etc/apt/sources.list <<'T'
# deb http://old.example/debian bookworm main
deb http://security.example/debian-security bookworm-security main
deb-src http://source.example/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example/debian bookworm main contrib
T
expect http://mirror.example/debian

machine options-with-spaces debian trixie
add etc/apt/sources.list.d/mirror.list <<'T'
deb [ arch=amd64 ] https://mirror.example/debian trixie main   # the archive
T
expect https://mirror.example/debian

machine sid-named-on-another-system ubuntu jammy
add etc/apt/sources.list <<'T'
deb http://archive.example/ubuntu jammy main restricted
deb http://sid.example/debian sid main
T
expect http://sid.example/debian

machine folded-uris debian bookworm
add etc/apt/sources.list.d/debian.sources <<'T'
Types: deb
URIs:
 http://first.example/debian
 http://second.example/debian
Suites: stable
Components: non-free main
T
expect http://first.example/debian

machine sources-list-first debian bookworm
add etc/apt/sources.list <<'T'
deb http://list.example/debian bookworm main
T
add etc/apt/sources.list.d/debian.sources <<'T'
Types: deb
URIs: http://deb822.example/debian
Suites: bookworm
Components: main
T
expect http://list.example/debian

machine disabled debian bookworm
add etc/apt/sources.list.d/debian.sources <<'T'
Types: deb
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
Enabled: no
T
expect ""

machine vendors-only debian bookworm
add etc/apt/sources.list.d/vendor.list <<'T'
deb https://vendor.example/node nodistro main
deb https://vendor.example/tools bookworm stable
deb cdrom:[Debian 12]/ bookworm main
T
add etc/apt/sources.list.d/vendor.sources <<'T'
Types: deb-src
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
T
expect ""

machine nothing debian bookworm
expect ""

machine other-system ubuntu jammy
add etc/apt/sources.list <<'T'
deb http://archive.example/ubuntu jammy main
T
expect ""

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all cases passed"
