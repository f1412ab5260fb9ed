#!/usr/bin/env bash
# check_relay_abi.sh PROFILE BUILD_TREE ROOT
# The relay's binary interface, as callers bind to it, against the listing
# kept in tests/host/relay_abi/PROFILE.txt: the names the DLL exports, the
# symbols of the MinGW and the MSVC import library, and the symbols a caller
# compiled against relay/qsrelay.h (as C and as C++) refers to. In 32 bits
# each stdcall name carries its argument bytes (@N), so a parameter whose
# type changes size shows here. With --print, writes the listing instead.
set -uo pipefail
print=0
[ "${1:-}" = --print ] && { print=1; shift; }
profile=$1 tree=$2 root=$3
case "$profile" in
x86_64) triple=x86_64-w64-mingw32 relay=QSRELAY64 ;;
i686) triple=i686-w64-mingw32 relay=QSRELAY ;;
*) echo "unknown profile $profile"; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Only the relay's own names: an import library's head and name symbols
# carry the library's file name, which is no part of the interface.
relay_symbols() { "$triple-nm" "$1" | awk '$NF ~ /Rtou/ {print $NF}' | sort -u; }

listing() {
    "$triple-objdump" -p "$tree/bin/$relay.dll" |
        awk '/\[Ordinal\/Name Pointer\] Table/ {t=1; next} t && /^\t\[/ {print "export " $3} t && /^$/ {t=0}' | sort
    relay_symbols "$tree/bin/lib$relay.dll.a" | sed 's/^/mingw-lib /'
    relay_symbols "$tree/packaging/$relay.lib" | sed 's/^/msvc-lib /'
    local lang
    for lang in c c++; do
        "$triple-gcc-posix" -x "$lang" -c -DUNICODE -I"$root" "$root/tests/host/relay_abi/caller.c" \
            -o "$work/caller.$lang.o" || { echo "caller-$lang does not compile"; continue; }
        "$triple-nm" -u "$work/caller.$lang.o" | awk '$NF ~ /Rtou/ {print "caller-'"$lang"' " $NF}' | sort
    done
}

if [ "$print" = 1 ]; then
    listing
    exit
fi
expected="$root/tests/host/relay_abi/$profile.txt"
if diff -u "$expected" <(listing) >"$work/diff"; then
    echo "ok: the $relay interface is the one of $expected ($(wc -l <"$expected") lines)"
else
    echo "FAIL: the $relay interface differs from $expected:"
    cat "$work/diff"
    exit 1
fi
