#!/usr/bin/env bash
# Builds both profiles and the host tools, then runs every test: the Windows
# tests of the 64-bit profile under Wine, and the host tests (the protocol
# code, its fuzzers, and the static checks of both profiles, the 32-bit one
# included, which cannot run here).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" || exit 1
bash "$root/scripts/build.sh" i686 x86_64 host || exit 1

source "$root/scripts/wine-env.sh"
QS_FORCE_XVFB=1 qs_wine_start || exit 1
trap qs_wine_stop EXIT

passed=0
failed=0
run_ctest() {
    local dir=$1; shift
    local log
    log=$(mktemp)
    (cd "$dir" && ctest --output-on-failure --timeout 300 "$@") 2>&1 | tee "$log"
    local line
    line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
    if [ -n "$line" ]; then
        local total f
        total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
        f=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
        passed=$((passed + total - f))
        failed=$((failed + f))
    elif ! grep -q 'No tests were found' "$log"; then
        failed=$((failed + 1))
    fi
    # Tests that failed once and passed when run again are named, not
    # hidden: each is a defect to find.
    local first final n
    first=$(sed -nE 's/.*Test +#([0-9]+): .*\*\*\*(Failed|Timeout|Exception).*/\1/p' "$log" | sort -u)
    final=$(sed -n '/The following tests FAILED:/,$p' "$log" | sed -nE 's/^[[:space:]]+([0-9]+) - .*/\1/p' | sort -u)
    for n in $(comm -23 <(printf '%s\n' $first) <(printf '%s\n' $final)); do
        again+=("$(sed -nE "s/.*Test +#$n: ([^ ]+).*/\1/p" "$log" | head -1)")
    done
    rm -f "$log"
}
again=()

# A test that fails is run once more before it counts as failed: under load,
# Wine has been seen to stall a test program's start for a minute (an open
# defect); ctest's log still shows every first failure, and a test that
# reached its time limit shows where each Wine thread waited (wine-test.sh).
run_ctest "$root/build/x86_64" -j2 --repeat until-pass:2 ${QS_CTEST_ARGS:-}
run_ctest "$root/build/host" -j2 ${QS_CTEST_ARGS:-}

echo
if [ ${#again[@]} -gt 0 ]; then
    echo "passed only when run again (${#again[@]}):"
    printf '  %s\n' "${again[@]}"
fi
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
