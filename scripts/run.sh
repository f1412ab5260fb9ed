#!/usr/bin/env bash
# The main job: builds the 64-bit profile if needed, starts QSMON under Wine
# on a fresh relay server name, and drives a session through the relay's
# sender side with qssend, printing every request and its response.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" x86_64

source "$root/scripts/wine-env.sh"
qs_wine_start
trap qs_wine_stop EXIT

bin="$root/build/x86_64/bin"
win_bin=$(winepath_w "$bin")
server="qsmon-session-$$"

qssend() { "$QS_WINE" "$bin/qssend.exe" "$@"; }

# step DESCRIPTION ARGS...: one request, printed with its response.
step() {
    local what=$1; shift
    local out status=0
    out=$(qssend --server "$server" "$@" 2>&1) || status=$?
    printf '%-44s %s\n' "$what" "$out"
    return $status
}

echo "QSMON session on relay server '$server'"
printf '%-44s %s\n' "start qsmon.exe (the print path's way)" \
    "$(qssend --start "$win_bin\\qsmon.exe" --server "$server")"
step "4   identity query" --command 4
step "8   no-op" --command 8
step "9   unknown code" --command 9
step "255 shutdown" --command 255
echo "session ended"
