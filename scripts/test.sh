#!/usr/bin/env bash
# Sets up, builds both profiles and the host tools, then runs every test: the
# Windows tests of the extended profile (x86_64) under the host's 64-bit
# Wine, the same tests of the standard profile (i686) under its 32-bit Wine
# (scripts/wine-i686.sh), and the host tests (the protocol code, its
# fuzzers, and the static checks of both profiles). A failure in any of them
# is a failure. Ends with how long each step took.
#
#   bash scripts/test.sh [PROFILE...]     (default: x86_64 i686 host)
#
# QS_CTEST_ARGS is passed to every ctest (for example -R tapecheck).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(x86_64 i686 host)

steps=()
step_start=0
step() { step_start=$SECONDS; echo; echo "== $1"; }
step_done() { steps+=("$(printf '%-22s %4d s  %s' "$1" $((SECONDS - step_start)) "${2:-}")"); }
report_times() {
    echo
    echo "time per step:"
    printf '  %s\n' "${steps[@]}"
}

step "set-up"
bash "$root/scripts/setup.sh" || exit 1
step_done set-up

builds=()
for s in "${suites[@]}"; do
    case "$s" in
    x86_64|i686) builds+=("$s") ;;
    host) ;;
    *) echo "test: unknown profile $s (x86_64, i686 or host)" >&2; exit 2 ;;
    esac
done
# the host's static checks read both Windows builds
[[ " ${suites[*]} " == *" host "* ]] && builds=(x86_64 i686)
[[ " ${suites[*]} " == *" host "* ]] && builds+=(host)
for b in "${builds[@]}"; do
    step "build $b"
    bash "$root/scripts/build.sh" "$b" || { report_times; exit 1; }
    step_done "build $b"
done

sessions=()
stop_sessions() {
    local f
    for f in "${sessions[@]}"; do bash "$root/scripts/wine-session.sh" stop "$f"; done
}
trap stop_sessions EXIT

passed=0
failed=0
# ctest_run PRESET LOG ARGS...: one suite, its output shown with the preset's
# name in front of each line and kept in LOG; the time it took in LOG.time.
ctest_run() {
    local preset=$1 log=$2 t0=$SECONDS
    shift 2
    (cd "$root" && ctest --preset "$preset" --timeout 300 "$@") 2>&1 | sed -u "s/^/[$preset] /" | tee "$log"
    echo $((SECONDS - t0)) > "$log.time"
}

# ctest_count PRESET LOG: adds the suite's counts to the totals and sets
# suite_counts.
ctest_count() {
    local preset=$1 log=$2
    local line p=0 f=0
    line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
    if [ -n "$line" ]; then
        local total
        total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
        f=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
        p=$((total - f))
    elif ! grep -q 'No tests were found' "$log"; then
        f=1
    fi
    passed=$((passed + p))
    failed=$((failed + f))
    suite_counts="$p passed, $f failed"
}

# The Windows suites of the two profiles run side by side: each has its own
# display, prefix and server, and much of a UI test's time is spent waiting
# (QS_SERIAL_SUITES=1 runs them one after the other). Every test runs once: a
# failure counts. A test that reached its time limit shows in ctest's log
# where each Wine thread waited (wine-test.sh).
windows=()
for s in "${suites[@]}"; do [ "$s" = host ] || windows+=("$s"); done
step "Windows tests: ${windows[*]:-none}"
jobs_started=()
for s in "${windows[@]}"; do
    # The build's Wine session, started before ctest so that listing each
    # program's cases (at ctest's start) uses it too; ctest's fixture ends it
    # after the last test.
    session="$root/build/$s/wine-session.env"
    sessions+=("$session")
    # A session that cannot start fails its own suite only: ending the run
    # here would stop the other profile's session under its running tests.
    if ! bash "$root/scripts/wine-session.sh" start "$s" "$session"; then
        echo "[$s] its Wine session did not start: the suite fails" | tee "$root/build/$s.ctest.log"
        echo 0 > "$root/build/$s.ctest.log.time"
        continue
    fi
    ctest_run "$s" "$root/build/$s.ctest.log" ${QS_CTEST_ARGS:-} &
    jobs_started+=($!)
    [ -n "${QS_SERIAL_SUITES:-}" ] && wait "$!"
done
wait "${jobs_started[@]}" 2>/dev/null
for s in "${windows[@]}"; do
    ctest_count "$s" "$root/build/$s.ctest.log"
    steps+=("$(printf '%-22s %4d s  %s' "tests $s" "$(cat "$root/build/$s.ctest.log.time" 2>/dev/null || echo 0)" "$suite_counts")")
done

if [[ " ${suites[*]} " == *" host "* ]]; then
    step "tests host"
    ctest_run host "$root/build/host.ctest.log" ${QS_CTEST_ARGS:-}
    ctest_count host "$root/build/host.ctest.log"
    step_done "tests host" "$suite_counts"
fi

# A suite that ended without ctest's summary (it could not start, or its
# listing failed): the end of its log, here where a short tail of the whole
# output still shows it.
for s in "${suites[@]}"; do
    log="$root/build/$s.ctest.log"
    [ -f "$log" ] || continue
    grep -qE '[0-9]+% tests passed|No tests were found' "$log" && continue
    echo
    echo "== the end of the $s suite's log ($log), which has no summary"
    tail -n 40 "$log"
done

# Each failed test's name and the end of its output, here at the end where a
# short tail of the whole output (all that CI keeps) still shows them.
for s in "${suites[@]}"; do
    log="$root/build/$s.ctest.log"
    [ -f "$log" ] || continue
    grep -qE '\*\*\*(Failed|Timeout|Exception)' "$log" || continue
    echo
    echo "== what failed in the $s suite (the whole log: $log)"
    awk -v limit=80 '
        function flush() { if (name != "") { for (i = (count > limit ? count - limit + 1 : 1); i <= count; i++) print "   " buf[i]; } name = ""; count = 0 }
        /^\[[^]]*\] +Start +[0-9]+:/ || /^\[[^]]*\] +[0-9]+\/[0-9]+ Test +#/ || /tests passed, [0-9]+ tests? failed/ {
            flush()
            if ($0 ~ /\*\*\*(Failed|Timeout|Exception)/) { name = $0; print name }
            next
        }
        name != "" { buf[++count] = $0 }
        END { flush() }' "$log"
done

echo
report_times
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
