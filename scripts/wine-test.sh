#!/usr/bin/env bash
# Runs one Windows test program under the Wine of its profile; ctest starts
# every Windows test through scripts/wine-lane.sh and this script (the
# build's emulator).
#
#   wine-test.sh PROFILE PROGRAM [ARGS...]
#
# The program joins the Wine session that QS_WINE_SESSION_FILE describes
# (scripts/wine-session.sh) while it lives, and starts one of its own
# otherwise (scripts/wine-run.sh).
#
# QS_TEST_TIMEOUT is the test's ctest time limit in seconds (set with the
# test). A program still running shortly before that limit (15 s, or 45 s
# for a limit of two minutes or more) is about to be killed: the backtraces
# of every thread of the session's programs then go to standard error
# (scripts/wine-backtraces.sh), so that the log of a test that hangs shows
# where each program waits, the test's own and the monitor's alike.
set -u
[ $# -ge 2 ] || { echo "usage: wine-test.sh PROFILE PROGRAM [ARGS...]" >&2; exit 2; }
profile=$1
shift
run=(bash "$(dirname "$0")/wine-run.sh" "$profile")

# The program's output reaches ctest through two relays of ours. A process
# that the test started (or that Wine started on its behalf, such as a new
# desktop process after the last one quit) inherits the program's output
# pipes and may outlive it; ctest would then wait for that process, not for
# the test, until the time limit. The relays are ended shortly after the
# program, and whoever still held its output is named.
pipes=$(mktemp -d "${TMPDIR:-/tmp}/qs-wine-test.XXXXXX") || exit 1
mkfifo "$pipes/out" "$pipes/err" || exit 1
cat "$pipes/out" &
relay_out=$!
cat "$pipes/err" >&2 &
relay_err=$!

# A GoogleTest program writes its report as its last act: one that ends
# with status 0 but left no report did not finish its cases (its process
# was ended from outside), and must not count as passed.
report=""
for arg in "$@"; do
    case "$arg" in --gtest_output=xml:*) report=${arg#--gtest_output=xml:} ;; esac
done
[ -z "$report" ] || rm -f "$report"

# Standard input is passed on explicitly: a background job would get
# /dev/null instead.
"${run[@]}" "$@" <&0 >"$pipes/out" 2>"$pipes/err" &
program=$!

watcher=""
limit=${QS_TEST_TIMEOUT:-0}
if [[ "$limit" =~ ^[0-9]+$ ]] && [ "$limit" -gt 30 ]; then
    # A debugger per process takes a few seconds each, more under the
    # emulated 32-bit Wine: a longer limit leaves the backtraces more time.
    margin=15
    [ "$limit" -ge 120 ] && margin=45
    report_at=$((limit - margin))
    (
        # The sleeps hold none of ctest's output pipes, so that ending this
        # watcher early leaves nothing that ctest would wait for.
        waited=0
        while [ "$waited" -lt "$report_at" ]; do
            sleep 1 >/dev/null 2>&1
            waited=$((waited + 1))
            kill -0 "$program" 2>/dev/null || exit 0
        done
        {
            echo
            echo "wine-test: $1 still runs after $report_at s of its $limit s; where the session's programs wait:"
            bash "$(dirname "$0")/wine-backtraces.sh" "$profile" $((margin - 5))
            echo
        } >&2
    ) &
    watcher=$!
fi

wait "$program"
status=$?
[ -n "$watcher" ] && kill "$watcher" 2>/dev/null
# The relays end as soon as nothing writes to them any more.
for _ in $(seq 1 30); do
    kill -0 "$relay_out" 2>/dev/null || kill -0 "$relay_err" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$relay_out" 2>/dev/null || kill -0 "$relay_err" 2>/dev/null; then
    holders=$(find /proc/[0-9]*/fd -lname "*/${pipes##*/}/*" 2>/dev/null | cut -d/ -f3 | sort -u)
    for pid in $holders; do
        [ "$pid" = "$relay_out" ] || [ "$pid" = "$relay_err" ] && continue
        echo "wine-test: still holding the test's output after it ended: $pid $(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null)" >&2
    done
    kill "$relay_out" "$relay_err" 2>/dev/null
fi
wait "$relay_out" "$relay_err" 2>/dev/null
rm -rf "$pipes"
if [ "$status" -eq 0 ] && [ -n "$report" ] && ! grep -qs '<testsuites' "$report"; then
    echo "wine-test: $1 ended with status 0 but wrote no GoogleTest report ($report): its cases did not all run" >&2
    status=1
fi
exit "$status"
