#!/usr/bin/env bash
# Runs one Windows test program under the Wine of its profile; ctest starts
# every Windows test through this script (the build's emulator).
#
#   wine-test.sh PROFILE SESSION-FILE PROGRAM [ARGS...]
#
# The program joins the build's Wine session that SESSION-FILE describes
# (scripts/wine-session.sh) while it lives, and starts one of its own
# otherwise (scripts/wine-run.sh).
#
# QS_TEST_TIMEOUT is the test's ctest time limit in seconds (set with the
# test). A program still running 15 s before that limit is about to be
# killed: the backtraces of every thread of every process in the Wine
# session then go to standard error, so that the log of a test that hangs
# shows where each program waits, the test's own and the monitor's alike.
set -u
[ $# -ge 3 ] || { echo "usage: wine-test.sh PROFILE SESSION-FILE PROGRAM [ARGS...]" >&2; exit 2; }
profile=$1
export QS_WINE_SESSION_FILE=$2
shift 2
run=(bash "$(dirname "$0")/wine-run.sh" "$profile")

# Standard input is passed on explicitly: a background job would get
# /dev/null instead.
"${run[@]}" "$@" <&0 &
program=$!

watcher=""
limit=${QS_TEST_TIMEOUT:-0}
if [[ "$limit" =~ ^[0-9]+$ ]] && [ "$limit" -gt 30 ]; then
    report_at=$((limit - 15))
    (
        # The sleeps hold none of ctest's output pipes, so that ending this
        # watcher early leaves nothing that ctest would wait for.
        waited=0
        while [ "$waited" -lt "$report_at" ]; do
            sleep 1 </dev/null >/dev/null 2>&1
            waited=$((waited + 1))
            kill -0 "$program" 2>/dev/null || exit 0
        done
        {
            echo
            echo "wine-test: $1 still runs after $report_at s of its $limit s; where every Wine thread waits:"
            printf 'bt all\nquit\n' | timeout 12 "${run[@]}" winedbg 2>&1
            echo
        } >&2
    ) &
    watcher=$!
fi

wait "$program"
status=$?
[ -n "$watcher" ] && kill "$watcher" 2>/dev/null
exit "$status"
