# shellcheck shell=bash
# Sourced by the scripts that run Windows programs: a Wine prefix of the
# project's own for each profile, a virtual display, and Wine's services
# started away from the callers' output pipes.
#
#   qs_wine_profile P  x86_64 (extended, the host's 64-bit Wine) or i686
#                      (standard, the Wine of scripts/wine-i686.sh); the
#                      default is x86_64
#   qs_wine ARGS       runs Wine of the profile (PROGRAM.exe ARGS...)
#   qs_wineserver ARGS its wineserver
#   qs_wine_start      prepares the prefix and display, exports WINEPREFIX,
#                      DISPLAY, WINEDEBUG, LANG and QS_WINE_SESSION (the
#                      profile whose Wine is ready)
#   qs_wine_stop       ends Wine's services, whatever else still runs in the
#                      prefix, and the display this shell started

QS_ROOT=${QS_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
QS_WINE64=/usr/lib/wine/wine64
QS_WINESERVER64=/usr/lib/wine/wineserver64
[ -x "$QS_WINESERVER64" ] || QS_WINESERVER64=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEDEBUG=-all
export LANG=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

qs_wine_profile() {
    case "$1" in
    x86_64) QS_PROFILE=x86_64 ;;
    i686)
        QS_PROFILE=i686
        source "$QS_ROOT/scripts/wine-i686.sh"
        ;;
    *) echo "wine-env: unknown profile $1 (x86_64 or i686)" >&2; return 2 ;;
    esac
    export QS_PROFILE
    if [ "${QS_WINE_SESSION:-}" != "$QS_PROFILE" ]; then
        # each profile its own prefix: a 64-bit and a 32-bit Wine cannot share
        # one; and each lane of a build's tests (QS_WINE_LANE, 0 unless set:
        # scripts/wine-lane.sh) its own
        local lane=""
        [ "${QS_WINE_LANE:-0}" = 0 ] || lane=".$QS_WINE_LANE"
        if [ "$QS_PROFILE" = i686 ]; then
            export WINEPREFIX=${QS_WINEPREFIX_I686:-$QS_ROOT/build/wineprefix-i686}$lane
        else
            export WINEPREFIX=${QS_WINEPREFIX:-$QS_ROOT/build/wineprefix}$lane
        fi
    fi
}

# The host's 64-bit Wine runs with the kernel's address randomisation off.
# Debian builds it without Wine's preloader, so the page that every Wine
# process must map at 0x7ffe0000 is claimed only once the C library's heap
# exists, and with randomisation that heap starts anywhere in the 1 GiB above
# wine64's image, 0x7ffe0000 included. Roughly one start in ten thousand (by
# the heap's size then) has the heap cover that page: the new process ends
# before it has started, with nothing on its output but an error line that
# WINEDEBUG=-all hides, and CreateProcessW in its parent fails with error 1359
# (a program started from here exits with status 1). Without randomisation
# the heap starts right after the image, 48 MiB below that page. The setting
# is inherited by every program a Wine program starts. Where the kernel
# refuses it, Wine runs as it is.
if setarch x86_64 -R true 2>/dev/null; then
    _qs_wine64=(setarch x86_64 -R "$QS_WINE64")
else
    _qs_wine64=("$QS_WINE64")
fi

qs_wine() {
    if [ "$QS_PROFILE" = i686 ]; then qs_i686_wine "$@"; else "${_qs_wine64[@]}" "$@"; fi
}

qs_wineserver() {
    if [ "$QS_PROFILE" = i686 ]; then qs_i686_server "$@"; else "$QS_WINESERVER64" "$@"; fi
}

qs_wine_profile "${QS_PROFILE:-x86_64}"

_qs_xvfb_pid=""

# A free display number is taken by the Xvfb that holds its lock file: two
# sessions started at once (the lanes of a suite) may both try the same
# number, and the one whose Xvfb lost must not take the other's display.
qs_start_display() {
    local n
    for n in $(seq 91 140); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        _qs_xvfb_pid=$!
        local tries
        for ((tries = 0; tries < 100; tries++)); do
            if [ -e "/tmp/.X11-unix/X$n" ] &&
                [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$_qs_xvfb_pid" ]; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$_qs_xvfb_pid" 2>/dev/null || break
            sleep 0.05
        done
        kill "$_qs_xvfb_pid" 2>/dev/null
        _qs_xvfb_pid=""
    done
    echo "wine-env: no display could be started" >&2
    return 1
}

# Font substitutes so that the dialogs' faces show Chinese glyphs.
_qs_font_setup() {
    local reg="$WINEPREFIX/qsmon-fonts.reg"
    [ -f "$WINEPREFIX/.qsmon-fonts-utf16" ] && return 0
    local fonts=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    [ -f "$fonts" ] && ln -sf "$fonts" "$WINEPREFIX/drive_c/windows/Fonts/wqy-microhei.ttc"
    local f
    for f in /usr/share/wine/fonts/marlett.ttf /usr/share/wine/fonts/tahoma*.ttf; do
        [ -f "$f" ] && ln -sf "$f" "$WINEPREFIX/drive_c/windows/Fonts/"
    done
    cat > "$reg.utf8" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"宋体"="WenQuanYi Micro Hei"
"SimSun"="WenQuanYi Micro Hei"
"ＭＳ Ｐゴシック"="WenQuanYi Micro Hei"
"MS PGothic"="WenQuanYi Micro Hei"
"MS Shell Dlg"="WenQuanYi Micro Hei"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]
"Tahoma"=hex(7):77,00,71,00,79,00,2d,00,6d,00,69,00,63,00,72,00,6f,00,68,00,65,00,69,00,2e,00,74,00,74,00,63,00,2c,00,57,00,65,00,6e,00,51,00,75,00,61,00,6e,00,59,00,69,00,20,00,4d,00,69,00,63,00,72,00,6f,00,20,00,48,00,65,00,69,00,00,00,00,00
"Tahoma Bold"=hex(7):77,00,71,00,79,00,2d,00,6d,00,69,00,63,00,72,00,6f,00,68,00,65,00,69,00,2e,00,74,00,74,00,63,00,2c,00,57,00,65,00,6e,00,51,00,75,00,61,00,6e,00,59,00,69,00,20,00,4d,00,69,00,63,00,72,00,6f,00,20,00,48,00,65,00,69,00,00,00,00,00
REG
    # regedit reads a file without a byte-order mark in the ANSI code page,
    # which mangles the Chinese and Japanese face names: give it UTF-16.
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$reg.utf8"; } > "$reg" || return 1
    qs_wine regedit /S "$(winepath_w "$reg")" </dev/null >/dev/null 2>&1 && touch "$WINEPREFIX/.qsmon-fonts-utf16"
}

winepath_w() { printf 'Z:%s' "$(readlink -f "$1" | sed 's|/|\\|g')"; }

# Bare Xvfb runs no window manager. Wine hands captioned windows to one and,
# each time such a window is hidden (every dialog that closes), waits 2 s for
# it to answer; unmanaged windows close at once.
_qs_x11_setup() {
    local reg="$WINEPREFIX/qsmon-x11.reg"
    [ -f "$WINEPREFIX/.qsmon-x11" ] && return 0
    cat > "$reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
REG
    qs_wine regedit /S "$(winepath_w "$reg")" </dev/null >/dev/null 2>&1 && touch "$WINEPREFIX/.qsmon-x11"
}

qs_wine_start() {
    [ -n "${DISPLAY:-}" ] && [ -z "${QS_FORCE_XVFB:-}" ] || qs_start_display || return 1
    mkdir -p "$(dirname "$WINEPREFIX")"
    if [ "$QS_PROFILE" = i686 ]; then
        qs_i686_hold || return 1
        [ -f "$WINEPREFIX/system.reg" ] || echo "wine-env: a 32-bit Wine prefix at $WINEPREFIX (under emulation about a minute)" >&2
    fi
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        qs_wine wineboot -u </dev/null >/dev/null 2>&1 || true
        # Wine starts its server on demand with no persistence (-p0): it
        # ends with its last program, services and desktop included, and the
        # next program starts it all again. Until that server has gone, the
        # persistent one below cannot start.
        qs_wineserver -w </dev/null >/dev/null 2>&1 || true
    fi
    # The server and services, apart from any output pipe of ours. One that
    # stays: a server that ends between two tests costs the next one over a
    # second, and a program that starts while it is ending can stall.
    # QS_WINE_PERSIST (seconds) for a server that ends by itself when idle.
    qs_wineserver -p${QS_WINE_PERSIST:-} </dev/null >/dev/null 2>&1 || true
    qs_wine wineboot </dev/null >/dev/null 2>&1 || true
    _qs_font_setup
    _qs_x11_setup
    # The desktop process starts with the first window of a session and
    # inherits that program's output pipes: started here, it holds none of a
    # test runner's, which would otherwise wait on it until the end.
    qs_wine rundll32 user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true
    export QS_WINE_SESSION=$QS_PROFILE
}

# A Wine program can outlive its server: the monitor of a test that was
# killed at its time limit has been seen idle long after the session's
# server had gone, still holding the build's folder. Whatever still runs in
# this prefix is ended; this shell and its callers are not, whatever their
# environment.
_qs_end_prefix_leftovers() {
    local callers=" " pid=$BASHPID proc
    while [ "${pid:-0}" -gt 1 ]; do
        callers+="$pid "
        pid=$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
    done
    for proc in /proc/[0-9]*; do
        pid=${proc#/proc/}
        [[ "$callers" == *" $pid "* ]] && continue
        { tr '\0' '\n' <"$proc/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && kill -9 "$pid" 2>/dev/null
    done
}

qs_wine_stop() {
    qs_wineserver -k </dev/null >/dev/null 2>&1 || true
    # The display before the sweep, which would otherwise kill it too (it
    # has the prefix in its environment) and, when this shell started it,
    # have the shell report it killed.
    if [ -n "$_qs_xvfb_pid" ]; then
        kill "$_qs_xvfb_pid" 2>/dev/null || true
        wait "$_qs_xvfb_pid" 2>/dev/null || true
        _qs_xvfb_pid=""
    fi
    _qs_end_prefix_leftovers
    [ "$QS_PROFILE" = i686 ] && qs_i686_release
    unset QS_WINE_SESSION
}
