#!/usr/bin/env bash
# Prints where each thread of the programs in a Wine session waits, for the
# log of a test that is about to reach its time limit.
#
#   wine-backtraces.sh PROFILE SECONDS   (the session of QS_WINE_SESSION_FILE)
#
# The session's own programs (the test, the monitor, the viewer, the
# holder) are looked at first, then the desktop process. Wine's services
# are left out: they only wait for work, and there are many of them; a
# debugger that is ended while it holds a process ends that process too,
# and a lost service would break the session for the tests after this one.
# Each process is looked at by a debugger of its own, so that one that
# takes long costs only the ones after it. Nothing is started once SECONDS
# have passed.
set -u
[ $# -eq 2 ] || { echo "usage: wine-backtraces.sh PROFILE SECONDS" >&2; exit 2; }
profile=$1 budget=$2
here=$(cd "$(dirname "$0")" && pwd)
debugger() { timeout "$1" bash "$here/wine-run.sh" "$profile" winedbg 2>&1; }

# "info thread": a line per process (its id and name), then a line per
# thread (a tab and its id).
listing=$(printf 'info thread\nquit\n' | debugger 15)
declare -A threads=()
ours=() theirs=()
pid=""
while IFS= read -r line; do
    line=${line#Wine-dbg>}
    if [[ "$line" =~ ^([0-9a-f]{8})\ (.+)$ ]]; then
        pid=${BASH_REMATCH[1]}
        name=${BASH_REMATCH[2]%% *}
        case "${name,,}" in
        services.exe|winedevice.exe|plugplay.exe|svchost.exe|rpcss.exe|winedbg.exe|start.exe|conhost.exe|qs_desktop_keeper.exe)
            pid="" ;;
        explorer.exe) theirs+=("$pid $name") ;;
        *) ours+=("$pid $name") ;;
        esac
    elif [ -n "$pid" ] && [[ "$line" =~ ^$'\t'([0-9a-f]{8}) ]]; then
        threads[$pid]+=" ${BASH_REMATCH[1]}"
    fi
done <<<"$listing"

# backtrace PID NAME: where each thread of that process waits.
backtrace() {
    local pid=$1 left=$((budget - SECONDS))
    if [ "$left" -lt 5 ]; then
        echo "(out of time before process $pid $2)"
        return
    fi
    echo "== process $pid $2"
    {
        echo "attach 0x$pid"
        for tid in ${threads[$pid]:-}; do echo "bt 0x$tid"; done
        echo "detach"
        echo "quit"
    } | debugger "$left" | sed -e 's/^\(Wine-dbg>\)*//' |
        awk -v tids="${threads[$pid]:-}" 'BEGIN { n = split(tids, t, " ") }
            /^Backtrace:/ { i++; print "thread 0x" (i <= n ? t[i] : "?") ":"; next } { print }'
}

# The session's programs are looked at first but printed last, nearest the
# end of the log, where a short tail of it still shows them.
mine=""
for entry in "${ours[@]}"; do mine+=$(backtrace ${entry})$'\n'; done
for entry in "${theirs[@]}"; do backtrace ${entry}; done
[ ${#ours[@]} -gt 0 ] || echo "(no program of the session besides Wine's own)"
printf '%s' "$mine"
