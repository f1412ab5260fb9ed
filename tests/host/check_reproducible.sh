#!/usr/bin/env bash
# check_reproducible.sh ROOT
# The packages and the test kits are the same bytes wherever and whenever
# they are built from the same sources. The working tree of ROOT (the files
# git tracks and those it does not ignore) is copied into two folders of
# different names and depths; in each, both profiles are configured with
# their presets and built (through the compiler cache, which the two copies
# share with ROOT's own build), the package's tests' programs installed and
# built (ctest's package.install and package.example_build), and CPack makes
# the ZIP and the kit, with one SOURCE_DATE_EPOCH and no signing. The second
# copy is built in a later second than the first, in another time zone and
# with another umask. Then the ZIPs, the kits, the MSVC import library and
# the MinGW one are compared byte for byte; a difference names the entries
# that differ.
set -uo pipefail
root=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

copies=("$work/a/qsmon" "$work/second/copy/of/qsmon")
for copy in "${copies[@]}"; do
    mkdir -p "$copy"
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf -) | tar -xf - -C "$copy" || { echo "FAIL: cannot copy $root"; exit 1; }
done

# The packages' time, given to CPack alone: the builds see none, as those
# of scripts/package.sh do not (the linker would take it for the programs).
epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 1700000000)
unset SOURCE_DATE_EPOCH QS_SIGN_CERT QS_SIGN_KEY QS_SIGN_PASS_FILE QS_SIGN_TIMESTAMP_URL

# build COPY PROFILE: configure and build.
build() {
    local copy=$1 profile=$2 log="$1/$2.log"
    (cd "$copy" && cmake --preset "$profile" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON &&
        cmake --build "build/$profile" -j 4) >"$log" 2>&1 ||
        { echo "FAIL: building $profile in $copy:"; tail -30 "$log"; return 1; }
}
# package COPY PROFILE: the package and the kit, which carries the other
# profile's monitor.
package() {
    local copy=$1 profile=$2 log="$1/$2.log"
    (cd "$copy/build/$profile" && SOURCE_DATE_EPOCH=$epoch cpack -G ZIP -B "$copy/packages/$profile" &&
        ctest -R '^package\.(install|example_build)$' --output-on-failure &&
        SOURCE_DATE_EPOCH=$epoch cpack --config CPackTestKitConfig.cmake -B "$copy/packages/$profile") \
        >>"$log" 2>&1 || { echo "FAIL: packing $profile in $copy:"; tail -30 "$log"; return 1; }
}
# package_both COPY: both profiles built side by side, then packed.
package_both() {
    local pids=() pid profile
    for profile in x86_64 i686; do
        build "$1" "$profile" & pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || failures=$((failures + 1)); done
    [ "$failures" -eq 0 ] || return
    pids=()
    for profile in x86_64 i686; do
        package "$1" "$profile" & pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || failures=$((failures + 1)); done
}
package_both "${copies[0]}"
# A time that leaks into the package (a link time, a file's time) then
# differs: the clock has moved on to another second, which it does within
# one or two.
done_at=$(date +%s)
for ((i = 0; i < 100 && $(date +%s) <= done_at; i++)); do sleep 0.05; done
(export TZ=Asia/Shanghai; umask 027; package_both "${copies[1]}")
for copy in "${copies[@]}"; do
    for profile in x86_64 i686; do
        ls "$copy/packages/$profile/"qsmon-*-tests.zip >/dev/null 2>&1 || failures=$((failures + 1))
    done
done
[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }

# same NAME A B: A and B are the same bytes; otherwise says which entries of
# two ZIPs differ.
same() {
    if cmp -s "$2" "$3"; then
        echo "ok: $1 is the same in both copies ($(stat -c %s "$2") bytes)"
        return
    fi
    fail "$1 differs between $2 and $3"
    if [[ $2 == *.zip ]]; then
        mkdir -p "$work/x" "$work/y"
        (cd "$work/x" && unzip -qo "$2") && (cd "$work/y" && unzip -qo "$3")
        diff -rq "$work/x" "$work/y" | sed 's/^/  /'
        unzip -Zv "$2" >"$work/x.listing"; unzip -Zv "$3" >"$work/y.listing"
        diff "$work/x.listing" "$work/y.listing" | grep -v "^[<>] *Archive:" | head -20 | sed 's/^/  /'
        rm -rf "$work/x" "$work/y"
    fi
}
for profile in x86_64 i686; do
    a=${copies[0]} b=${copies[1]}
    for zip in $(cd "$a/packages/$profile" && ls qsmon-*.zip); do
        same "$zip" "$a/packages/$profile/$zip" "$b/packages/$profile/$zip"
    done
    for lib in "$a/build/$profile/packaging/"*.lib "$a/build/$profile/bin/"lib*.dll.a; do
        same "$(basename "$lib") ($profile)" "$lib" "$b${lib#"$a"}"
    done
done
echo "$failures failures"
[ "$failures" -eq 0 ]
