# shellcheck shell=bash
# Sourced by the scripts that run the standard (i686, 32-bit) profile: the
# Wine that runs 32-bit Windows programs on this machine.
#
# It lives in one machine-wide Debian sid chroot ($QS_I686_HOME/chroot),
# shared by every checkout; each checkout has its own 32-bit Wine prefix under
# its build/ folder. Two routes, chosen by a probe of the kernel:
#   native    the kernel runs 32-bit code: sid's 64-bit Wine runs 32-bit
#             programs through its own WoW64, nothing emulated
#   emulated  it does not (IA-32 emulation off): sid's 32-bit Wine
#             (wine32:i386), every i386 ELF run by qemu-i386 through
#             binfmt_misc, with the 64-bit wineserver of the same version
#
# Machine-wide state (the chroot's mounts, the binfmt_misc entry) is shared by
# reference: qs_i686_hold registers the calling shell as a user, and
# qs_i686_release undoes the mounts and the entry when the last user has gone
# (users that died without releasing are dropped). All under one lock.
#
#   qs_i686_provision   builds or completes the chroot (idempotent; root)
#   qs_i686_hold        mounts, binfmt entry and this shell as a user
#   qs_i686_release     drops this shell; the last one undoes everything
#   qs_i686_wine ARGS   runs Wine of the chroot (PROGRAM.exe ARGS...)
#   qs_i686_server ARGS runs its wineserver (-p, -k, -w)

QS_I686_HOME=${QS_I686_HOME:-/var/lib/qsmon-i686}
QS_I686_CHROOT=$QS_I686_HOME/chroot
QS_I686_LOCK=$QS_I686_HOME/lock
QS_I686_USERS=$QS_I686_HOME/users
QS_I686_BINFMT=/proc/sys/fs/binfmt_misc
QS_I686_ENTRY=qsmon-i386
# The 64-bit wineserver, unpacked from wine64:amd64 of the same version as
# wine32:i386: a native server instead of one emulated instruction by instruction.
QS_I686_WS64=/usr/local/lib/qsmon-wineserver/usr/lib/x86_64-linux-gnu/wine/wineserver
# The native route's loader and server: sid's wine64 keeps them here.
QS_I686_NATIVE_WINE=/usr/lib/x86_64-linux-gnu/wine/wine
QS_I686_NATIVE_SERVER=/usr/lib/x86_64-linux-gnu/wine/wineserver
# Host folders seen at the same place inside the chroot, so that a Z:\ path
# names the same file in both profiles.
QS_I686_SHARED=(/tmp /work /home /root /srv /mnt /media)

_qs_i686_log() { printf '[i686] %s\n' "$*" >&2; }

# Whether the kernel runs 32-bit x86 code: a 32-bit ELF of 101 bytes that
# exits with status 42 through int 0x80. Its ELF ABI version byte is 1, so
# that no binfmt_misc entry for i386 (which match it as 0) can run it under
# an emulator instead.
qs_i686_kernel_runs_32bit() {
    local probe status
    probe=$(mktemp /tmp/qsmon-probe32.XXXXXX) || return 1
    printf '\x7fELF\x01\x01\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80\x90\x90\x90\x90\x90' > "$probe"
    chmod +x "$probe"
    "$probe" >/dev/null 2>&1
    status=$?
    rm -f "$probe"
    [ "$status" -eq 42 ]
}

qs_i686_route() { cat "$QS_I686_HOME/route" 2>/dev/null || echo none; }

_qs_i686_in_chroot() {
    chroot "$QS_I686_CHROOT" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

# _qs_i686_mirror [ROOT]: the Debian archive that the machine's apt sources
# name (under ROOT, / unless given), for debootstrap: the first enabled "deb"
# entry of sources.list, then of sources.list.d/*.list, then of
# sources.list.d/*.sources (one-line and deb822 entries), whose suite is a
# Debian one (sid, unstable, testing, stable, oldstable, or the machine's own
# codename on Debian; not -security, -updates and the like) with the main
# component, at an http, https, ftp or file address. Prints nothing and
# fails when the sources name none.
# shellcheck disable=SC2120 # tests/host/check_i686_mirror.sh passes ROOT
_qs_i686_mirror() {
    local root=${1:-} id="" codename="" f deb822 m
    if [ -r "$root/etc/os-release" ]; then
        id=$(sed -n 's/^ID="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$root/etc/os-release")
        codename=$(sed -n 's/^VERSION_CODENAME="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$root/etc/os-release")
    fi
    local suites=" sid unstable testing stable oldstable "
    [ "$id" = debian ] && [ -n "$codename" ] && suites+="$codename "
    for f in "$root/etc/apt/sources.list" "$root"/etc/apt/sources.list.d/*.list \
        "$root"/etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        deb822=0
        [[ "$f" == *.sources ]] && deb822=1
        m=$(awk -v suites="$suites" -v deb822=$deb822 '
            function usable(uri, suite, comps) {
                return uri ~ /^(https?|ftp|file):\/\// && index(suites, " " suite " ") > 0 &&
                       index(" " comps " ", " main ") > 0
            }
            # deb822: a stanza ends at a blank line; fields may go on over
            # lines that begin with white space.
            function stanza(   nu, ns, i, j, u, s) {
                if (!found && (" " f["types"] " ") ~ / deb / && tolower(f["enabled"]) !~ /^ *no *$/) {
                    nu = split(f["uris"], u, " "); ns = split(f["suites"], s, " ")
                    for (i = 1; i <= nu && !found; i++)
                        for (j = 1; j <= ns && !found; j++)
                            if (usable(u[i], s[j], f["components"])) { print u[i]; found = 1 }
                }
                split("", f); key = ""
            }
            deb822 && /^#/ { next }
            deb822 && /^[ \t]*$/ { stanza(); next }
            deb822 && /^[ \t]/ { if (key != "") f[key] = f[key] " " $0; next }
            deb822 {
                key = tolower(substr($0, 1, index($0, ":") - 1))
                f[key] = substr($0, index($0, ":") + 1)
                next
            }
            found { next }
            {
                sub(/#.*/, "")
                if ($1 != "deb") next
                i = 2
                if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
                comps = ""
                for (k = i + 2; k <= NF; k++) comps = comps " " $k
                if (usable($i, $(i + 1), comps)) { print $i; found = 1 }
            }
            END { if (deb822) stanza() }
        ' "$f")
        if [ -n "$m" ]; then
            printf '%s\n' "$m"
            return 0
        fi
    done
    return 1
}

_qs_i686_packages() {
    if [ "$(qs_i686_route)" = native ]; then
        echo wine wine64 xdotool fonts-wqy-microhei
    else
        echo wine wine32:i386 qemu-user xdotool fonts-wqy-microhei
    fi
}

# Everything but the per-checkout prefix. Idempotent: when all is there it
# costs a few dpkg queries.
qs_i686_provision() {
    mkdir -p "$QS_I686_HOME"
    local route=emulated
    qs_i686_kernel_runs_32bit && route=native
    # QS_I686_ROUTE=emulated takes the emulated route on a kernel that could
    # run 32-bit code, to try what a machine without it does. Give it a
    # QS_I686_HOME of its own: the route is the chroot's, every checkout that
    # uses that chroot takes it, and one route's packages can clash with the
    # other's in sid (an amd64 library a binNMU ahead of its i386 twin). A
    # checkout's 32-bit prefixes (build/wineprefix-i686*) are made for one
    # route: remove them when it changes.
    case "${QS_I686_ROUTE:-}" in
    "") ;;
    emulated) route=emulated ;;
    native)
        [ "$route" = native ] || { _qs_i686_log "QS_I686_ROUTE=native: this kernel runs no 32-bit code"; return 1; } ;;
    *) _qs_i686_log "QS_I686_ROUTE is native or emulated, not $QS_I686_ROUTE"; return 1 ;;
    esac
    if [ "$(qs_i686_route)" != "$route" ]; then
        echo "$route" > "$QS_I686_HOME/route"
    fi
    if [ "$route" = native ]; then
        _qs_i686_log "the kernel runs 32-bit code: Wine's own WoW64 runs the standard profile"
    fi
    (
        flock 9
        local t0=$SECONDS
        if [ ! -f "$QS_I686_CHROOT/.qsmon-debootstrap-done" ]; then
            command -v debootstrap >/dev/null || {
                _qs_i686_log "installing debootstrap"
                apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
            } || exit 1
            if [ -e "$QS_I686_CHROOT" ]; then
                if awk -v c="$QS_I686_CHROOT/" 'index($2, c) == 1 {f = 1} END {exit !f}' /proc/self/mounts; then
                    _qs_i686_log "an unfinished chroot at $QS_I686_CHROOT still has mounts; not removing it"
                    exit 1
                fi
                rm -rf --one-file-system "$QS_I686_CHROOT"
            fi
            local mirror
            mirror=$(_qs_i686_mirror) || {
                _qs_i686_log "the apt sources of this machine name no Debian archive to build the chroot from" \
                    "(/etc/apt/sources.list, /etc/apt/sources.list.d/*.list or *.sources: an enabled deb entry of" \
                    "a Debian suite such as sid or stable with the main component); add one and run the set-up again"
                exit 1
            }
            _qs_i686_log "debootstrap: a minimal Debian sid at $QS_I686_CHROOT from $mirror (1-2 min)"
            debootstrap --variant=minbase sid "$QS_I686_CHROOT" "$mirror" > "$QS_I686_HOME/debootstrap.log" 2>&1 || {
                tail -20 "$QS_I686_HOME/debootstrap.log" >&2
                _qs_i686_log "debootstrap failed (log: $QS_I686_HOME/debootstrap.log)"
                exit 1
            }
            touch "$QS_I686_CHROOT/.qsmon-debootstrap-done"
        fi
        # A frozen mirror snapshot has an expired Release file for sid.
        echo 'Acquire::Check-Valid-Until "false";' > "$QS_I686_CHROOT/etc/apt/apt.conf.d/99qsmon-no-valid-until"
        local p missing=()
        for p in $(_qs_i686_packages); do
            [ "$(_qs_i686_in_chroot dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] || missing+=("$p")
        done
        if [ ${#missing[@]} -gt 0 ]; then
            _qs_i686_mount_system
            if [ "$route" = emulated ]; then
                _qs_i686_in_chroot dpkg --print-foreign-architectures | grep -qx i386 ||
                    _qs_i686_in_chroot dpkg --add-architecture i386
            fi
            _qs_i686_log "installing in the chroot: ${missing[*]} (1-3 min)"
            { _qs_i686_in_chroot apt-get update -qq &&
              _qs_i686_in_chroot apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
                > "$QS_I686_HOME/apt.log" 2>&1 || {
                tail -20 "$QS_I686_HOME/apt.log" >&2
                _qs_i686_log "apt-get in the chroot failed (log: $QS_I686_HOME/apt.log)"
                _qs_i686_unmount_all
                exit 1
            }
            _qs_i686_in_chroot apt-get clean
            _qs_i686_unmount_all
        fi
        if [ "$route" = emulated ] && [ ! -x "$QS_I686_CHROOT$QS_I686_WS64" ]; then
            local v; v=$(_qs_i686_in_chroot dpkg-query -W -f='${Version}' wine32:i386)
            _qs_i686_log "unpacking wineserver of wine64:amd64 $v"
            _qs_i686_in_chroot sh -c "cd /tmp && rm -f wine64_*.deb && apt-get download -qq 'wine64:amd64=$v' &&
                dpkg-deb -x wine64_*_amd64.deb ${QS_I686_WS64%%/usr/lib/*} && rm -f wine64_*.deb" > "$QS_I686_HOME/apt.log" 2>&1 || {
                cat "$QS_I686_HOME/apt.log" >&2
                _qs_i686_log "could not unpack the wineserver of wine64:amd64=$v"
                exit 1
            }
        fi
        if [ "$route" = native ]; then
            local f
            for f in "$QS_I686_NATIVE_WINE" "$QS_I686_NATIVE_SERVER"; do
                [ -x "$QS_I686_CHROOT$f" ] || { _qs_i686_log "the chroot's wine64 has no $f"; exit 1; }
            done
        fi
        [ $((SECONDS - t0)) -gt 2 ] &&
            _qs_i686_log "chroot ready in $((SECONDS - t0)) s ($(du -sh --one-file-system "$QS_I686_CHROOT" 2>/dev/null | cut -f1))"
        exit 0
    ) 9>"$QS_I686_LOCK.provision"
}

_qs_i686_mount_system() {
    local c=$QS_I686_CHROOT d
    mountpoint -q "$c/proc" || mount -t proc proc "$c/proc"
    for d in sys dev; do
        mountpoint -q "$c/$d" || { mount --rbind "/$d" "$c/$d" && mount --make-rslave "$c/$d"; }
    done
}

_qs_i686_unmount_all() {
    local m
    for m in $(awk -v c="$QS_I686_CHROOT/" 'index($2, c) == 1 {print $2}' /proc/self/mounts | sort -r); do
        umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || _qs_i686_log "could not unmount $m"
    done
}

_qs_i686_binfmt_on() {
    [ "$(qs_i686_route)" = emulated ] || return 0
    [ -e "$QS_I686_BINFMT/register" ] || mount -t binfmt_misc binfmt_misc "$QS_I686_BINFMT" || return 1
    local qemu=$QS_I686_CHROOT/usr/bin/qemu-i386
    [ -e "$QS_I686_BINFMT/$QS_I686_ENTRY" ] && return 0
    # i386 ELF executables and shared objects (e_machine 3). F: the kernel
    # opens the static interpreter now, so that it works inside the chroot.
    printf '%s' ":$QS_I686_ENTRY:M::"'\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'":"'\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'":$qemu:F" \
        > "$QS_I686_BINFMT/register"
}

_qs_i686_binfmt_off() {
    [ -e "$QS_I686_BINFMT/$QS_I686_ENTRY" ] && echo -1 > "$QS_I686_BINFMT/$QS_I686_ENTRY"
    return 0
}

_qs_i686_prune_users() {
    local f
    for f in "$QS_I686_USERS"/*; do
        [ -e "$f" ] || continue
        kill -0 "${f##*/}" 2>/dev/null || rm -f "$f"
    done
}

_qs_i686_user_count() { find "$QS_I686_USERS" -mindepth 1 -maxdepth 1 | wc -l; }

# _qs_i686_share DIR: DIR and every mount below it, at the same place inside
# the chroot; mounts made later below DIR on the host follow it there.
_qs_i686_share() {
    local d=${1%/} c=$QS_I686_CHROOT
    case "$d" in ""|/var|/usr|/etc|/proc|/sys|/dev|/run|/bin|/sbin|/lib*|/boot) return 0 ;; esac
    if mountpoint -q "$c$d"; then
        _qs_i686_same "$d" && return 0
        # Shared while another user held the chroot, and since removed and
        # made again on the host (a checkout cloned anew at the same place):
        # the chroot still shows the removed folder. Nobody can be using it
        # there, as its folder is gone on the host.
        _qs_i686_log "sharing $d anew: the chroot still showed a removed folder"
        umount -R "$c$d" 2>/dev/null || umount -R -l "$c$d" || return 1
    fi
    mkdir -p "$c$d" || return 1
    mount --rbind "$d" "$c$d" && mount --make-rslave "$c$d"
}

# _qs_i686_same DIR: whether DIR inside the chroot is the host's DIR.
_qs_i686_same() {
    local d
    d=$(cd "$1" 2>/dev/null && pwd -P) || return 1
    [ -d "$QS_I686_CHROOT$d" ] && [ "$(stat -Lc %d:%i "$d")" = "$(stat -Lc %d:%i "$QS_I686_CHROOT$d")" ]
}

# The caller's shell becomes a user of the chroot's mounts and entry.
qs_i686_hold() {
    [ -f "$QS_I686_CHROOT/.qsmon-debootstrap-done" ] || { _qs_i686_log "no chroot: run scripts/setup.sh"; return 1; }
    mkdir -p "$QS_I686_USERS"
    (
        flock 9
        _qs_i686_prune_users
        _qs_i686_mount_system || exit 1
        local d c=$QS_I686_CHROOT
        for d in "${QS_I686_SHARED[@]}"; do
            [ -d "$d" ] && [ ! -L "$d" ] || continue
            _qs_i686_share "$d" || exit 1
        done
        # The checkout itself, wherever it lies: its folder may be a mount
        # of its own below a folder that is not shared, or below a shared one.
        if [ -n "${QS_ROOT:-}" ] && ! _qs_i686_same "$QS_ROOT"; then
            _qs_i686_share "$(cd "$QS_ROOT" && pwd -P)" || exit 1
        fi
        if [ -n "${QS_ROOT:-}" ] && ! _qs_i686_same "$QS_ROOT"; then
            _qs_i686_log "the checkout $QS_ROOT cannot be seen inside the chroot"
            exit 1
        fi
        _qs_i686_binfmt_on || { _qs_i686_log "could not register the qemu-i386 binfmt_misc entry"; exit 1; }
        : > "$QS_I686_USERS/$QS_I686_HOLDER"
    ) 9>"$QS_I686_LOCK"
}

# The last user to leave undoes the mounts and the binfmt_misc entry.
qs_i686_release() {
    [ -d "$QS_I686_USERS" ] || return 0
    (
        flock 9
        rm -f "$QS_I686_USERS/$QS_I686_HOLDER"
        _qs_i686_prune_users
        if [ "$(_qs_i686_user_count)" -eq 0 ]; then
            _qs_i686_unmount_all
            _qs_i686_binfmt_off
        fi
    ) 9>"$QS_I686_LOCK"
}
QS_I686_HOLDER=${QS_I686_HOLDER:-$$}

_qs_i686_env() {
    local wine_arch=win32 ws=$QS_I686_WS64
    if [ "$(qs_i686_route)" = native ]; then wine_arch=win64; ws=$QS_I686_NATIVE_SERVER; fi
    # The program runs in the caller's folder, as it would with the 64-bit Wine.
    local here=$PWD
    [ -d "$QS_I686_CHROOT$here" ] || here=/
    # The environment is cleared at the chroot's door; the project's own
    # settings (QS_*, GTEST_*) pass, as they reach a program of the host's Wine.
    local own=() name
    for name in $(compgen -e); do
        case "$name" in QS_*|GTEST_*) own+=("$name=${!name}") ;; esac
    done
    chroot "$QS_I686_CHROOT" /usr/bin/env -i -C "$here" PATH=/usr/bin:/bin HOME=/root USER=root \
        LANG="${LANG:-C.UTF-8}" DISPLAY="${DISPLAY:-}" WINEDEBUG="${WINEDEBUG:--all}" \
        WINEARCH=$wine_arch WINEPREFIX="$WINEPREFIX" WINESERVER="$ws" \
        WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}" \
        "${own[@]}" "$@"
}

qs_i686_wine() {
    if [ "$(qs_i686_route)" = native ]; then
        _qs_i686_env "$QS_I686_NATIVE_WINE" "$@"
    else
        _qs_i686_env /usr/lib/i386-linux-gnu/wine/wine "$@"
    fi
}

qs_i686_server() {
    if [ "$(qs_i686_route)" = native ]; then
        _qs_i686_env "$QS_I686_NATIVE_SERVER" "$@"
    else
        _qs_i686_env "$QS_I686_WS64" "$@"
    fi
}
