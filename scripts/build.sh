#!/usr/bin/env bash
# Builds the given profiles (default: both): x86_64 (extended, 64-bit) and
# i686 (standard, 32-bit). Build trees go to build/<profile>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
profiles=("$@")
[ ${#profiles[@]} -gt 0 ] || profiles=(i686 x86_64)
for p in "${profiles[@]}"; do
    case "$p" in
    x86_64|i686)
        cmake -S "$root" -B "$root/build/$p" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$p-w64-mingw32.cmake" ${QS_CMAKE_ARGS:-} >/dev/null
        ;;
    host)
        cmake -S "$root" -B "$root/build/host" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
            -DQSMON_WIN64_BIN="$root/build/x86_64/bin" -DQSMON_WIN32_BIN="$root/build/i686/bin" >/dev/null
        ;;
    *) echo "build: unknown profile $p" >&2; exit 2 ;;
    esac
    cmake --build "$root/build/$p" -j"$(nproc)" -- --no-print-directory >/dev/null 2>"$root/build/$p.build.log" || {
        cat "$root/build/$p.build.log" >&2
        echo "build: the $p build failed" >&2
        exit 1
    }
done
