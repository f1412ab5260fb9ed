#!/usr/bin/env bash
# check_signing.sh BUILD_TREE
# Signing as a packaging step, with a certificate made here for the test
# (in a temporary folder, its key behind a passphrase in a file): CPack,
# given QS_SIGN_CERT, QS_SIGN_KEY and QS_SIGN_PASS_FILE, makes a ZIP whose
# every program and DLL passes osslsigncode's verification against that
# certificate, and says what it signed without printing the passphrase. A
# signed file changed afterwards fails the same verification; without the
# settings the ZIP is made unsigned, says so, and its files fail it too.
set -uo pipefail
tree=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

head -c 24 /dev/urandom | base64 | tr -d '\n' >"$work/pass"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=QSMON test signer" \
    -addext "keyUsage=digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$work/key.pem" -passout "file:$work/pass" -out "$work/cert.pem" >"$work/openssl.log" 2>&1 ||
    { cat "$work/openssl.log"; echo "FAIL: no test certificate"; exit 1; }

# pack NAME [VAR=VALUE...]: a ZIP of the build tree in work/NAME, unpacked
# in work/NAME/unpacked; cpack's output in work/NAME.log.
pack() {
    local name=$1
    shift
    env -u QS_SIGN_CERT -u QS_SIGN_KEY -u QS_SIGN_PASS_FILE -u QS_SIGN_TIMESTAMP_URL "$@" \
        cpack -G ZIP --config "$tree/CPackConfig.cmake" -B "$work/$name" >"$work/$name.log" 2>&1 ||
        { fail "cpack ($name):"; tail -20 "$work/$name.log"; return 1; }
    mkdir -p "$work/$name/unpacked"
    (cd "$work/$name/unpacked" && unzip -q "$work/$name"/qsmon-*.zip)
}
verified() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1; }

if pack signed QS_SIGN_CERT="$work/cert.pem" QS_SIGN_KEY="$work/key.pem" QS_SIGN_PASS_FILE="$work/pass"; then
    programs=$(cd "$work/signed/unpacked" && find . -path '*/bin/*' \( -name '*.exe' -o -name '*.dll' \) | sort)
    [ -n "$programs" ] || fail "the ZIP holds no program"
    for program in $programs; do
        if verified "$work/signed/unpacked/$program" && grep -q "Signature verification: ok" "$work/verify.log"; then
            ok "${program#./*/} is signed and verifies"
        else
            fail "${program#./*/} does not verify:"; sed 's/^/  /' "$work/verify.log" | tail -8
        fi
    done
    if grep -q "package: signed bin/" "$work/signed.log"; then ok "cpack says what it signed"
    else fail "cpack does not say what it signed"; fi
    if grep -qF "$(cat "$work/pass")" "$work/signed.log"; then fail "cpack printed the passphrase"
    else ok "the passphrase is not printed"; fi

    # One byte of a signed program changed: the signature no longer holds.
    program=$(echo "$programs" | head -1)
    cp "$work/signed/unpacked/$program" "$work/changed.exe"
    printf 'X' | dd of="$work/changed.exe" bs=1 seek=1024 conv=notrunc 2>/dev/null
    if verified "$work/changed.exe"; then fail "a changed ${program#./*/} still verifies"
    else ok "a changed ${program#./*/} fails verification"; fi
fi

if pack unsigned; then
    if grep -q "package: not signed" "$work/unsigned.log"; then ok "an unsigned package says so"
    else fail "an unsigned package does not say so"; fi
    program=$(cd "$work/unsigned/unpacked" && find . -path '*/bin/*.exe' | sort | head -1)
    if verified "$work/unsigned/unpacked/$program"; then fail "an unsigned ${program#./*/} verifies"
    else ok "an unsigned ${program#./*/} fails verification"; fi
fi
echo "$failures failures"
[ "$failures" -eq 0 ]
