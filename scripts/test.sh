#!/usr/bin/env bash
# Sets up, builds both profiles and the host tools, then runs every test: the
# Windows tests of the extended profile (x86_64) under the host's 64-bit
# Wine, the same tests of the standard profile (i686) under its 32-bit Wine
# (scripts/wine-i686.sh), each profile's test kit as a lab runs it, and the
# host tests (the protocol code, its fuzzers, and the static checks of both
# profiles). A failure in any of them is a failure. Ends with the ten
# slowest cases of each suite, how long each step took, each failed case
# with its output, and the count of cases.
#
#   bash scripts/test.sh [PROFILE...]     (default: x86_64 i686 host)
#
# The test kit of each Windows profile (scripts/package.sh) is unpacked into
# a fresh folder and its runner, qstestrun.exe, runs every case there in a
# Wine session of its own; the kit must run the same cases as the suite,
# each passed or skipped alike (test_report.py --kit).
#
# QS_CTEST_ARGS is passed to every ctest (for example -R tapecheck); the
# kits do not run then, as the suite is not whole.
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
    printf '  %-22s %4d s\n' "the whole run" "$SECONDS"
}

windows=()
host=0
for s in "${suites[@]}"; do
    case "$s" in
    x86_64|i686) windows+=("$s") ;;
    host) host=1 ;;
    *) echo "test: unknown profile $s (x86_64, i686 or host)" >&2; exit 2 ;;
    esac
done

step "set-up"
# The standard profile's Wine only when its suite runs.
setup=(--no-i686-wine)
[[ " ${windows[*]} " == *" i686 "* ]] && setup=()
bash "$root/scripts/setup.sh" "${setup[@]}" || exit 1
step_done set-up

# The Wine sessions of each suite's lanes (scripts/wine-lane.sh), whatever
# ctest's fixtures left running.
suite_builds=()
stop_sessions() {
    local b f
    for b in "${suite_builds[@]}"; do
        for f in "$b"/wine-session*.env "$b"/kit-run/*/wine-session.env; do
            [ -f "$f" ] && bash "$root/scripts/wine-session.sh" stop "$f"
        done
    done
}
trap stop_sessions EXIT

# ctest_run PRESET LOG ARGS...: one suite, its output shown with the preset's
# name in front of each line and kept in LOG; the time it took in LOG.time.
# ctest's JUnit report and GoogleTest's report of each program (gtest-xml/)
# go to the build folder, where scripts/test_report.py reads them.
ctest_run() {
    local preset=$1 log=$2 t0=$SECONDS
    shift 2
    local build="$root/build/$preset"
    rm -rf "$build/gtest-xml" "$build/ctest.junit.xml"
    (cd "$root" && ctest --preset "$preset" --timeout 300 --output-junit "$build/ctest.junit.xml" "$@") 2>&1 |
        sed -u "s/^/[$preset] /" | tee "$log"
    echo $((SECONDS - t0)) > "$log.time"
}

# The extended profile's build comes first and its suite starts as soon as
# it is done; the other builds run beside that suite at a lower priority
# (much of a 64-bit test's time is spent waiting). The standard profile's
# suite then runs alone (its Wine sessions started beside the first suite):
# under the emulated 32-bit Wine it keeps both cores busy, and anything
# beside it only stretches it. Each suite has Wine sessions of its own
# (displays, prefixes, servers). Every test runs once: a failure counts. A
# test that reached its time limit shows in ctest's log where each Wine
# thread waited (wine-test.sh).
start_suite() {
    local s=$1
    # The build's first Wine session (lane 0), started here so that a
    # session that cannot start is told apart from a failed test; ctest's
    # fixtures start the other lanes and end them all after the last test.
    suite_builds+=("$root/build/$s")
    # A session that cannot start fails its own suite only.
    if ! bash "$root/scripts/wine-session.sh" start "$s" "$root/build/$s/wine-session.env"; then
        echo "[$s] its Wine session did not start: the suite fails" | tee "$root/build/$s.ctest.log"
        echo 0 > "$root/build/$s.ctest.log.time"
        return
    fi
    ctest_run "$s" "$root/build/$s.ctest.log" ${QS_CTEST_ARGS:-} &
    suite_job=$!
}
# start_lanes PROFILE: the Wine sessions of every lane of the profile's
# suite (desktops.json), lane 0 first (the others' prefixes begin as copies
# of its), the others side by side. A later suite's lanes start while the
# first suite runs, so that its own time is all testing; a lane that is
# already up is left as it is.
start_lanes() {
    local s=$1 lanes n pids=()
    local env="$root/build/$s/wine-session.env"
    bash "$root/scripts/wine-session.sh" start "$s" "$env" || return 1
    lanes=$(grep -o '"id"' "$root/build/$s/desktops.json" 2>/dev/null | wc -l)
    for ((n = 1; n < lanes; n++)); do
        bash "$root/scripts/wine-session.sh" start "$s" "${env%.env}.$n.env" "$n" &
        pids+=($!)
    done
    [ ${#pids[@]} -eq 0 ] || wait "${pids[@]}"
}
declare -A lanes_job=()
suite_job=""
wait_suite() {
    [ -n "$suite_job" ] && wait "$suite_job" 2>/dev/null
    suite_job=""
}

builds=()
for p in x86_64 i686; do
    # the host's static checks read both Windows builds
    [[ " ${windows[*]} " == *" $p "* ]] || [ "$host" = 1 ] && builds+=("$p")
done
[ "$host" = 1 ] && builds+=(host)
build_failed() {
    [ -n "$suite_job" ] && kill "$suite_job" 2>/dev/null
    report_times
    exit 1
}
first_suite=""
for b in "${builds[@]}"; do
    step "build $b"
    if [ -z "$first_suite" ]; then
        bash "$root/scripts/build.sh" "$b" || build_failed
    else
        nice -n 10 bash "$root/scripts/build.sh" "$b" || build_failed
    fi
    step_done "build $b" "${first_suite:+(beside the $first_suite suite)}"
    [[ " ${windows[*]} " == *" $b "* ]] || continue
    if [ -z "$first_suite" ]; then
        first_suite=$b
        step "tests $b (beside the builds that follow)"
        start_suite "$b"
    else
        suite_builds+=("$root/build/$b")
        nice -n 10 bash -c "$(declare -f start_lanes); root='$root'; start_lanes $b" \
            >"$root/build/$b.lanes.log" 2>&1 &
        lanes_job[$b]=$!
    fi
done
wait_suite
for s in "${windows[@]}"; do
    [ "$s" = "$first_suite" ] && continue
    [ -n "${lanes_job[$s]:-}" ] && wait "${lanes_job[$s]}"
    step "tests $s"
    start_suite "$s"
    wait_suite
done
for s in "${windows[@]}"; do
    steps+=("$(printf '%-22s %4d s' "tests $s" "$(cat "$root/build/$s.ctest.log.time" 2>/dev/null || echo 0)")")
done

# kit_run PROFILE LOG: the profile's test kit (made by scripts/package.sh),
# unpacked into a fresh folder and run there by its runner in a Wine session
# of its own (lane "kit": a prefix of its own, begun as a copy of lane 0's,
# and the kit's own desktop keeper), then held against the suite's reports.
# Its output, with the profile in front of each line, in LOG; the time it
# took in LOG.time; 0 in LOG.status when it ran the suite's cases alike.
kit_run() {
    local p=$1 log=$2 t0=$SECONDS
    local run="$root/build/$p/kit-run" system=win32
    [ "$p" = x86_64 ] && system=win64
    {
        status=1
        rm -rf "$run" && mkdir -p "$run"
        if ! (cd "$run" && cmake -E tar xf "$root"/build/packages/qsmon-*-"$system"-tests.zip); then
            echo "the kit cannot be unpacked"
        else
            kit=$(echo "$run"/qsmon-*-tests)
            if bash "$root/scripts/wine-session.sh" start "$p" "$kit/wine-session.env" kit; then
                (cd "$kit" && QS_WINE_SESSION_FILE="$kit/wine-session.env" \
                    bash "$root/scripts/wine-run.sh" "$p" qstestrun.exe --lanes 3 </dev/null)
                echo "qstestrun ended with status $?"
                bash "$root/scripts/wine-session.sh" stop "$kit/wine-session.env"
            else
                echo "the kit's Wine session did not start"
            fi
            python3 "$root/scripts/test_report.py" --kit "$root/build/$p" "$kit/reports/junit.xml" && status=0
        fi
        echo "$status" > "$log.status"
    } 2>&1 | sed -u "s/^/[kit $p] /" | tee "$log"
    echo $((SECONDS - t0)) > "$log.time"
}

kits=()
if [ -n "${QS_CTEST_ARGS:-}" ]; then
    [ ${#windows[@]} -eq 0 ] || echo "test: no test kit runs: QS_CTEST_ARGS runs a part of each suite"
else
    kits=("${windows[@]}")
fi
if [ ${#kits[@]} -gt 0 ]; then
    step "test kits ${kits[*]}"
    for s in "${kits[@]}"; do rm -f "$root/build/$s.kit.log" "$root/build/$s.kit.log".*; done
    if bash "$root/scripts/package.sh" "${kits[@]}"; then
        # Side by side: each kit has a Wine session, a display and a
        # desktop of its own, and its desktop programs run one at a time.
        pids=()
        for s in "${kits[@]}"; do
            kit_run "$s" "$root/build/$s.kit.log" &
            pids+=($!)
        done
        wait "${pids[@]}"
    else
        for s in "${kits[@]}"; do echo "[kit $s] the kit was not made" > "$root/build/$s.kit.log"; done
    fi
    step_done "test kits ${kits[*]}"
    for s in "${kits[@]}"; do
        steps+=("$(printf '%-22s %4d s' "  test kit $s" "$(cat "$root/build/$s.kit.log.time" 2>/dev/null || echo 0)")")
    done
fi

if [ "$host" = 1 ]; then
    step "tests host"
    ctest_run host "$root/build/host.ctest.log" ${QS_CTEST_ARGS:-}
    step_done "tests host"
fi

# A suite that ended without ctest's report (it could not start, or its
# run failed): the end of its log, here where a short tail of the whole
# output still shows it.
reports=()
for s in "${suites[@]}"; do
    reports+=("$s=$root/build/$s")
    log="$root/build/$s.ctest.log"
    [ -f "$log" ] || continue
    [ -f "$root/build/$s/ctest.junit.xml" ] && continue
    echo
    echo "== the end of the $s suite's log ($log), which has no report"
    tail -n 40 "$log"
done

# The slowest cases and the time of each step, then each failed case with
# its own output and the counts, last, where a short tail of the whole output
# (all that CI keeps) still shows them.
python3 "$root/scripts/test_report.py" --slowest "${reports[@]}"
report_times
kits_failed=0
for s in "${kits[@]}"; do
    echo
    echo "the $s test kit:"
    grep -E '^\[kit [^]]*\] ([0-9]+ passed, |kit: )' "$root/build/$s.kit.log" | sed 's/^/  /'
    [ "$(cat "$root/build/$s.kit.log.status" 2>/dev/null)" = 0 ] || kits_failed=1
done
python3 "$root/scripts/test_report.py" --failures "${reports[@]}" && exit "$kits_failed"
