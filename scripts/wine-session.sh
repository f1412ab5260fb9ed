#!/usr/bin/env bash
# A Wine session of one profile that outlives this script: a virtual display,
# the profile's prefix with a persistent server and its services, and (i686)
# the 32-bit Wine's mounts held. ctest starts and ends one for each lane of
# a build's Windows tests (fixtures), and scripts/wine-run.sh joins it
# through the session file.
#
#   wine-session.sh start PROFILE FILE [LANE]   (nothing when FILE's session lives)
#   wine-session.sh stop FILE
#
# LANE (0 unless given) picks the prefix: each lane of a build's tests has a
# prefix of its own (scripts/wine-lane.sh).
#
# The build's bin/qs_desktop_keeper.exe beside FILE, when it is there, is
# started in the session and left running until it stops: Wine closes a
# desktop shortly after its last user has gone, and a test program that
# starts while the desktop is closing can have its windows refused
# (tests/desktopkeeper).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

alive() {
    # shellcheck source=/dev/null # a session file, written by start
    [ -f "$1" ] && (source "$1" && kill -0 "${QS_SESSION_HOLDER:-0}" 2>/dev/null)
}

case "${1:-}" in
start)
    [ $# -eq 3 ] || [ $# -eq 4 ] || { echo "usage: wine-session.sh start PROFILE FILE [LANE]" >&2; exit 2; }
    profile=$2 file=$3
    export QS_WINE_LANE=${4:-0}
    alive "$file" && exit 0
    [ "$profile" = i686 ] && { bash "$here/setup.sh" --i686-only || exit 1; }
    # The holder: a process that lives as long as the session, so that the
    # 32-bit Wine's users count drops it even when nobody stops the session.
    setsid sleep infinity </dev/null >/dev/null 2>&1 &
    holder=$!
    export QS_I686_HOLDER=$holder
    QS_PROFILE=$profile
    source "$here/wine-env.sh" || exit 1
    unset QS_WINE_SESSION
    # Another lane's prefix begins as a copy of lane 0's, when that one is
    # there: making a prefix anew takes a minute and more under emulation.
    # The copy's own settings are applied again, and Wine's note of its
    # server is not copied.
    first=${WINEPREFIX%".$QS_WINE_LANE"}
    if [ "$QS_WINE_LANE" != 0 ] && [ ! -f "$WINEPREFIX/system.reg" ] && [ -f "$first/system.reg" ]; then
        rm -rf "$WINEPREFIX"
        cp -a "$first" "$WINEPREFIX" && rm -f "$WINEPREFIX"/.qsmon-* "$WINEPREFIX/wineserver" ||
            rm -rf "$WINEPREFIX"
    fi
    # A start that fails half-way leaves nothing running: its display, its
    # server and its hold on the 32-bit chroot go with the holder.
    QS_FORCE_XVFB=1 qs_wine_start </dev/null >/dev/null || { qs_wine_stop; kill "$holder"; exit 1; }
    keeper_dir="$(dirname "$file")/bin"
    if [ -f "$keeper_dir/qs_desktop_keeper.exe" ]; then
        # Apart from the caller's output pipes, like the server.
        (cd "$keeper_dir" && qs_wine "$PWD/qs_desktop_keeper.exe" &) </dev/null >/dev/null 2>&1
    fi
    mkdir -p "$(dirname "$file")"
    {
        printf 'export QS_WINE_SESSION=%q DISPLAY=%q WINEPREFIX=%q\n' "$profile" "$DISPLAY" "$WINEPREFIX"
        printf 'QS_SESSION_HOLDER=%q QS_SESSION_XVFB=%q\n' "$holder" "$_qs_xvfb_pid"
    } > "$file"
    echo "wine session ($profile): display $DISPLAY, prefix $WINEPREFIX"
    ;;
stop)
    [ $# -eq 2 ] || { echo "usage: wine-session.sh stop FILE" >&2; exit 2; }
    file=$2
    [ -f "$file" ] || exit 0
    # shellcheck source=/dev/null # a session file, written by start
    source "$file"
    export QS_I686_HOLDER=$QS_SESSION_HOLDER
    # shellcheck disable=SC2034 # read by wine-env.sh
    QS_PROFILE=$QS_WINE_SESSION
    source "$here/wine-env.sh" || exit 1
    _qs_xvfb_pid=$QS_SESSION_XVFB
    qs_wine_stop
    kill "$QS_SESSION_HOLDER" 2>/dev/null
    rm -f "$file"
    ;;
*) sed -n '8,9s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
esac
