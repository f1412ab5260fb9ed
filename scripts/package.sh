#!/usr/bin/env bash
# Builds the given profiles (default: both) and makes one ZIP of each in
# build/packages/: qsmon-<version>-win64.zip (x86_64) and
# qsmon-<version>-win32.zip (i686). Each holds the tree `cmake --install`
# lays out (bin/, include/, lib/ with the CMake and pkg-config packages,
# cmake/, driver/, examples/) and a README.txt for deployment; no test
# program goes in.
#
# Beside each, the test kit of the profile, qsmon-<version>-win64-tests.zip
# or -win32-tests.zip (packaging/test_kit.cmake): every Windows test program
# with what it starts, and the runner qstestrun.exe at its top, for a lab to
# run the tests on Windows (docs/testing.md). Its package tests' programs
# are installed and built first (ctest's package.install and
# package.example_build); it carries the other profile's monitor when that
# build is there, so that the profiles are built first, then packed.
#
# Signing (packaging/sign.cmake): with QS_SIGN_CERT and QS_SIGN_KEY naming
# a certificate and its key (QS_SIGN_PASS_FILE a file with the key's
# passphrase, QS_SIGN_TIMESTAMP_URL a time-stamp server, both optional),
# every program and DLL is signed with Authenticode; without them the ZIP is
# unsigned, and the script says so. The ZIP's times are SOURCE_DATE_EPOCH,
# or the last commit's time: the same commit gives the same bytes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
profiles=("$@")
[ ${#profiles[@]} -gt 0 ] || profiles=(x86_64 i686)
# Building either profile runs nothing of the standard one: no 32-bit Wine.
bash "$root/scripts/setup.sh" --no-i686-wine
out="$root/build/packages"
for p in "${profiles[@]}"; do
    case "$p" in
    x86_64|i686) ;;
    *) echo "package: unknown profile $p" >&2; exit 2 ;;
    esac
done
for p in "${profiles[@]}"; do
    bash "$root/scripts/build.sh" "$p"
done
for p in "${profiles[@]}"; do
    log="$root/build/$p.package.log"
    (cd "$root/build/$p" && cpack -G ZIP -B "$out" &&
        ctest -R '^package\.(install|example_build)$' --output-on-failure &&
        cpack --config CPackTestKitConfig.cmake -B "$out") >"$log" 2>&1 || {
        cat "$log" >&2
        echo "package: packaging the $p build failed" >&2
        exit 1
    }
    sed -n 's/^-- package: /  /p; s/^CPack: - package: \(.*\) generated\.$/\1/p' "$log"
done
rm -rf "$out/_CPack_Packages"
