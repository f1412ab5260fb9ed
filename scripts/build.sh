#!/usr/bin/env bash
# Builds the given profiles (default: both) with the presets of
# CMakePresets.json: x86_64 (extended, 64-bit), i686 (standard, 32-bit) and
# host (the Linux tests and checks). Build trees go to build/<profile>.
#
#   bash scripts/build.sh [--targets "T1 T2 ..."] [PROFILE...]
#
# Prints a line per target built, with cmake's percentage; the whole log
# goes to build/<profile>.build.log and its errors are shown on failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
targets=()
if [ "${1:-}" = --targets ]; then
    read -ra targets <<<"$2"
    shift 2
fi
profiles=("$@")
[ ${#profiles[@]} -gt 0 ] || profiles=(i686 x86_64)
cd "$root"
for p in "${profiles[@]}"; do
    case "$p" in x86_64|i686|host) ;; *) echo "build: unknown profile $p (x86_64, i686 or host)" >&2; exit 2 ;; esac
    log="$root/build/$p.build.log"
    mkdir -p "$root/build"
    # shellcheck disable=SC2086
    if ! cmake --preset "$p" ${QS_CMAKE_ARGS:-} >"$log" 2>&1; then
        cat "$log" >&2
        echo "build: configuring $p failed" >&2
        exit 1
    fi
    args=(--build --preset "$p")
    [ ${#targets[@]} -eq 0 ] || args+=(--target "${targets[@]}")
    echo "build: $p${targets:+ (${targets[*]})}"
    status=0
    cmake "${args[@]}" -- --no-print-directory >>"$log" 2>&1 &
    builder=$!
    # one line per target done, as the build goes
    tail -n0 --pid=$builder -f "$log" 2>/dev/null |
        sed -un 's/^\[ *\([0-9]*%\)\] Built target \(.*\)/  [\1] \2/p' &
    wait "$builder" || status=$?
    wait
    if [ "$status" -ne 0 ]; then
        grep -E -B2 -A8 'error|Error [0-9]|undefined reference' "$log" | head -150 >&2 || tail -60 "$log" >&2
        echo "build: the $p build failed (whole log: $log)" >&2
        exit 1
    fi
done
