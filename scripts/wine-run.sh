#!/usr/bin/env bash
# Runs a Windows program of either profile with the Wine that runs it:
#
#   bash scripts/wine-run.sh PROFILE PROGRAM.exe [ARGS...]
#
#   PROFILE  x86_64 (extended): the host's 64-bit Wine
#            i686 (standard): the 32-bit Wine of scripts/wine-i686.sh
#
# The program sees this machine's files at the same Z:\ paths in both
# profiles, runs in the current folder and on $DISPLAY (a virtual display of
# its own when DISPLAY is empty), and its exit status is this script's. Only
# the program's own output reaches the caller's pipes: Wine's services are
# started apart from them.
#
# Inside a Wine session of the same profile (QS_WINE_SESSION, set by
# qs_wine_start, or the session file QS_WINE_SESSION_FILE that
# scripts/wine-session.sh wrote) the program joins that session. Otherwise
# it starts one for itself, whose server ends by itself 30 s after its last
# program; the display and the 32-bit Wine's mounts are released on exit.
set -uo pipefail
[ $# -ge 2 ] || { sed -n '4,8s/^# \{0,1\}//p' "$0" >&2; exit 2; }
profile=$1
shift
case "$profile" in x86_64|i686) ;; *) echo "wine-run: unknown profile $profile (x86_64 or i686)" >&2; exit 2 ;; esac

if [ "${QS_WINE_SESSION:-}" != "$profile" ] && [ -n "${QS_WINE_SESSION_FILE:-}" ] && [ -f "$QS_WINE_SESSION_FILE" ]; then
    # shellcheck disable=SC1090
    source "$QS_WINE_SESSION_FILE"
    if [ "${QS_WINE_SESSION:-}" != "$profile" ] || ! kill -0 "${QS_SESSION_HOLDER:-0}" 2>/dev/null; then
        unset QS_WINE_SESSION
    fi
fi
QS_PROFILE=$profile
source "$(dirname "$0")/wine-env.sh" || exit 1

if [ "${QS_WINE_SESSION:-}" = "$profile" ]; then
    qs_wine "$@"
    exit $?
fi

if [ "$profile" = i686 ]; then
    bash "$QS_ROOT/scripts/setup.sh" --i686-only || exit 1
fi
QS_WINE_PERSIST=30 qs_wine_start </dev/null >/dev/null || exit 1
# shellcheck disable=SC2154 # _qs_xvfb_pid is wine-env.sh's
trap '[ "$QS_PROFILE" = i686 ] && qs_i686_release; [ -n "$_qs_xvfb_pid" ] && kill "$_qs_xvfb_pid" 2>/dev/null' EXIT
qs_wine "$@"
