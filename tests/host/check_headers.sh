#!/usr/bin/env bash
# check_headers.sh ROOT
# The headers an integrator includes compile, each on its own, in every
# language version they promise, with the compilers of both profiles and the
# host's: the records (protocol/lmproto.h) as C99, C11, C17 and C++11 to
# C++20; the relay's API (relay/qsrelay.h) as C89 and later and as C++; the
# C++ helpers in the versions they need. Warnings count as failures. Then
# the checks the records make as they compile must be able to fail: a false
# one stops the compiler in every language version, C99's included, where
# it is an array of negative size rather than a static assertion.
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
checks=0

compilers=(x86_64-w64-mingw32-gcc-posix i686-w64-mingw32-gcc-posix clang)
windows_only='relay/qsrelay.h'

# header versions...: the language versions a header promises.
cases=(
    "protocol/lmproto.h c99 c11 c17 c++11 c++14 c++17 c++20"
    "relay/qsrelay.h c89 c99 c11 c17 c++11 c++17"
    "protocol/lmfields.h c++11 c++17"
    "protocol/lmcommands.h c++17 c++20"
)

# compile COMPILER STD FILE: 0 when it compiles without a warning.
compile() {
    local language=c
    [[ $2 == c++* ]] && language=c++
    "$1" -x "$language" -std="$2" -Wall -Wextra -pedantic-errors -Werror -fsyntax-only -I"$root" "$3" \
        >"$work/out" 2>&1
}

for compiler in "${compilers[@]}"; do
    for entry in "${cases[@]}"; do
        read -r header versions <<<"$entry"
        [ "$compiler" = clang ] && [[ " $windows_only " == *" $header "* ]] && continue
        printf '#include "%s"\n' "$header" >"$work/one.c"
        for std in $versions; do
            checks=$((checks + 1))
            if ! compile "$compiler" "$std" "$work/one.c"; then
                echo "FAIL: $header as $std with $compiler:"
                head -20 "$work/out"
                failures=$((failures + 1))
            fi
        done
    done
    printf '#include "protocol/lmproto.h"\nLM_STATIC_ASSERT(sizeof(LMREQUEST) == LM_REQUEST_SIZE - 1, "wrong on purpose");\n' \
        >"$work/false.c"
    for std in c99 c11 c++11; do
        checks=$((checks + 1))
        if compile "$compiler" "$std" "$work/false.c"; then
            echo "FAIL: a false check of protocol/lmproto.h compiles as $std with $compiler"
            failures=$((failures + 1))
        fi
    done
done
echo "$checks checks, $failures failures"
[ "$failures" -eq 0 ]
