#!/usr/bin/env bash
# The long form of the hardening suite, run by hand (CI runs the short form
# through scripts/test.sh): 100,000 requests through the relay alone, 10,000
# mixed requests and 200 scripted label jobs against one monitor, eight
# senders of 2,500 requests each, the hostile-input, fault and access tests,
# then each fuzzer for an hour.
# Every figure goes to build/soak-figures.txt as well as to the screen.
#
#   bash scripts/soak.sh [--bin DIR] [--host DIR] [--no-fuzz] [--help]
#
#   --bin DIR    the 64-bit programs (default build/x86_64/bin, built first)
#   --host DIR   the host build with the fuzzers (default build/host, built first)
#   --no-fuzz    leave the fuzzers out
#   --help       this text
#
# Sizes can be changed: QSRELAY_SOAK_REQUESTS, QS_SOAK_REQUESTS,
# QS_SOAK_SESSIONS, QS_CONCURRENCY_STEPS, QS_FUZZ_SECONDS (per fuzzer).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

source "$root/scripts/options.sh"
bin=""
host=""
fuzz=1
soak_option() {
    case "$1" in
    --bin) bin=$2 ;;
    --host) host=$2 ;;
    --no-fuzz) fuzz=0 ;;
    esac
}
qs_read_options soak "--bin= --host= --no-fuzz" soak_option "$@"

if [ -z "$bin" ]; then
    # The 64-bit programs only: no 32-bit Wine.
    bash "$root/scripts/setup.sh" --no-i686-wine || exit 1
    bash "$root/scripts/build.sh" x86_64 || exit 1
    bin="$root/build/x86_64/bin"
fi
if [ "$fuzz" = 1 ] && [ -z "$host" ]; then
    bash "$root/scripts/build.sh" host || exit 1
    host="$root/build/host"
fi

export QSRELAY_SOAK_REQUESTS=${QSRELAY_SOAK_REQUESTS:-100000}
export QS_SOAK_REQUESTS=${QS_SOAK_REQUESTS:-10000}
export QS_SOAK_SESSIONS=${QS_SOAK_SESSIONS:-200}
export QS_CONCURRENCY_STEPS=${QS_CONCURRENCY_STEPS:-2500}
fuzz_seconds=${QS_FUZZ_SECONDS:-3600}

figures="$root/build/soak-figures.txt"
mkdir -p "$root/build"
: > "$figures"

source "$root/scripts/wine-env.sh"
QS_FORCE_XVFB=1 qs_wine_start || exit 1
trap qs_wine_stop EXIT
# The tests write their figures through the Windows side of the file system.
export QS_HARDENING_FIGURES
QS_HARDENING_FIGURES=$(winepath_w "$figures")

failed=0
run_windows() {
    local program=$1
    echo "== $program"
    (cd "$bin" && qs_wine "./$program" --gtest_brief=1) || failed=$((failed + 1))
}
run_windows relay_soak_test.exe
run_windows hardening_soak_test.exe
run_windows hardening_concurrency_test.exe
run_windows hardening_hostile_test.exe
run_windows hardening_fault_test.exe
run_windows hardening_access_test.exe

if [ "$fuzz" = 1 ]; then
    for f in request frame json; do
        echo "== fuzz_$f for $fuzz_seconds s"
        out=$("$root/tests/host/run_fuzzer.sh" "$host/tests/host/fuzz_$f" "$root/tests/host/corpus/$f" \
              "$fuzz_seconds" 2>&1)
        status=$?
        echo "$out"
        [ $status -eq 0 ] || failed=$((failed + 1))
        execs=$(sed -n 's/^stat::number_of_executed_units: *//p' <<<"$out")
        findings=$(sed -n 's/^findings: *//p' <<<"$out")
        echo "[ FIGURE   ] fuzz_$f: ${execs:-?} executions in $fuzz_seconds s, findings: ${findings:-?}" \
            | tee -a "$figures"
    done
fi

echo
echo "== figures (also in $figures)"
cat "$figures"
echo
[ "$failed" -eq 0 ] && echo "soak: every part passed" || echo "soak: $failed part(s) failed"
[ "$failed" -eq 0 ]
