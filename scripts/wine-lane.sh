#!/usr/bin/env bash
# Runs a test's command in the Wine session of its lane. A build's Windows
# tests have several Wine sessions, each with a display, a prefix and a
# server of its own (scripts/wine-session.sh): lane 0 is SESSION-FILE, lane
# N its sibling SESSION-FILE without .env plus .N.env. A test that needs the
# display and the foreground (QS_TEST_DESKTOP=1) runs in the lane that ctest
# gave it from the build's resource file (desktops.json, named by the test
# presets): ctest sets CTEST_RESOURCE_GROUP_0_DESKTOPS to "id:N,slots:1", so
# no two desktop tests ever share a display and its foreground. Every other
# test runs in lane 0. Started by a ctest without the resource file, desktop
# tests take turns in lane 0.
#
#   wine-lane.sh SESSION-FILE COMMAND [ARGS...]
#
# COMMAND runs with QS_WINE_SESSION_FILE set to its lane's session file.
set -u
[ $# -ge 2 ] || { echo "usage: wine-lane.sh SESSION-FILE COMMAND [ARGS...]" >&2; exit 2; }
file=$1
shift

lane=0
turns=""
if [ "${QS_TEST_DESKTOP:-}" = 1 ]; then
    if [[ "${CTEST_RESOURCE_GROUP_0_DESKTOPS:-}" =~ ^id:([0-9]+), ]]; then
        lane=${BASH_REMATCH[1]}
    else
        turns="${file%.env}.desktop.lock"
    fi
fi
export QS_WINE_SESSION_FILE=$file
[ "$lane" = 0 ] || QS_WINE_SESSION_FILE="${file%.env}.$lane.env"
if [ -n "$turns" ]; then
    exec flock "$turns" "$@"
fi
exec "$@"
