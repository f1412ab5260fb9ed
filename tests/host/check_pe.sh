#!/usr/bin/env bash
# check_pe.sh PROFILE BIN
# Static checks of the Windows programs of one profile (x86_64 or i686), read
# with the cross objdump: what a run under Wine does not show (the format,
# the imported DLLs, the size).
set -uo pipefail
profile=$1 bin=$2
case "$profile" in
x86_64) objdump=x86_64-w64-mingw32-objdump format=pei-x86-64 relay=QSRELAY64.dll ;;
i686) objdump=i686-w64-mingw32-objdump format=pei-i386 relay=QSRELAY.dll ;;
*) echo "unknown profile $profile"; exit 2 ;;
esac

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

# The DLLs a program imports, one per line, upper case.
imported_dlls() { "$objdump" -p "$1" | awk '/DLL Name:/ {print toupper($3)}'; }
# The names a program imports from one DLL.
imported_names() {
    "$objdump" -p "$1" | awk -v dll="$(tr a-z A-Z <<<"$2")" '
        /DLL Name:/ { inside = (toupper($3) == dll); next }
        inside && /^[ \t]*$/ { inside = 0 }
        inside && $1 ~ /^[0-9a-f]+$/ && NF >= 3 { print $3 }'
}

# Windows' own DLLs; anything else but the relay means the runtime was not
# linked statically.
system_dll='^(KERNEL32|USER32|GDI32|ADVAPI32|MSVCRT|WTSAPI32|COMCTL32|SHELL32|OLE32|SHLWAPI|UCRTBASE|PSAPI|VERSION)\.DLL$'

exe=$bin/qsmon.exe
[ -f "$exe" ] || { echo "FAIL: $exe missing"; exit 1; }

if "$objdump" -f "$exe" | grep -q "file format $format"; then ok "qsmon.exe is $format"; else fail "qsmon.exe is not $format"; fi

names=$(imported_names "$exe" "$relay" | sort | tr '\n' ' ')
expected="RtouCloseMessage RtouCloseServer RtouInitServerW RtouResponseMessage RtouSetWindowCallback "
if [ "$names" = "$expected" ]; then ok "qsmon.exe binds the five relay operations from $relay at load time"
else fail "qsmon.exe imports from $relay: '$names', expected '$expected'"; fi

size=$(stat -c %s "$exe")
if [ "$size" -le $((512 * 1024)) ]; then ok "qsmon.exe is $size bytes"; else fail "qsmon.exe is $size bytes, over 512 KiB"; fi

[ -f "$bin/$relay" ] && ok "$relay built" || fail "$relay missing"
[ -f "$bin/lib${relay}.a" ] && ok "import library lib${relay}.a built" || fail "import library lib${relay}.a missing"
if [ -f "$bin/$relay" ]; then
    exports=$("$objdump" -p "$bin/$relay" | awk '/\[Ordinal\/Name Pointer\] Table/ {t=1; next} t && /^\t\[/ {print $3} t && /^$/ {t=0}' | sort | tr '\n' ' ')
    for f in RtouInitServerW RtouSetWindowCallback RtouResponseMessage RtouCloseMessage RtouCloseServer; do
        grep -qw "$f" <<<"$exports" || fail "$relay does not export $f under its plain name"
    done
    grep -q '@' <<<"$exports" && fail "$relay exports decorated names: $exports"
fi

for program in "$bin"/*.exe "$bin/$relay"; do
    [ -f "$program" ] || continue
    name=$(basename "$program")
    others=$(imported_dlls "$program" | grep -vE "$system_dll" | grep -vx "$(tr a-z A-Z <<<"$relay")" | tr '\n' ' ')
    if [ -n "$others" ]; then fail "$name imports $others (runtime not linked statically?)"; fi
done
ok "every program imports only Windows' own DLLs and $relay"

echo "$failures failures"
[ "$failures" -eq 0 ]
