#!/usr/bin/env bash
# check_scripts.sh ROOT: the options of the scripts a person runs, read by
# scripts/options.sh (the whole usage on --help; each mistake named on one
# line, exit status 2), and which set-up each script asks for: the standard
# profile's Wine (the 32-bit chroot) only for a step that runs that profile.
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
ok() { echo "ok   $*"; }
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# The header comment of a script, as its usage: from its second line to the
# first that is no comment, "# " taken off.
header() {
    awk 'NR == 1 { next } !/^#/ { exit } { sub(/^# ?/, ""); print }' "$1"
}

# Each script's --help (and -h), after other options too, prints the whole
# header comment and exits 0.
for entry in "run.sh --profile x86_64" "gallery.sh --docs" "setup.sh" "soak.sh --no-fuzz" "coverage.sh --jobs 2"; do
    read -ra words <<<"$entry"
    for help in --help -h; do
        out=$(cd "$root" && bash "scripts/${words[0]}" "${words[@]:1}" "$help" 2>&1 </dev/null) && status=0 ||
            status=$?
        if [ "$status" -eq 0 ] && [ -n "$out" ] && [ "$out" = "$(header "$root/scripts/${words[0]}")" ]; then
            ok "$entry $help: the whole usage"
        else
            fail "$entry $help: status $status, output:"$'\n'"$out"
        fi
    done
done

# SCRIPT ARGS... | MESSAGE: the mistake is told on one line, exit status 2,
# before anything is set up or run.
mistakes=(
    "run.sh --bogus|run: unknown option --bogus"
    "run.sh --headless --bogus|run: unknown option --bogus"
    "run.sh --bin|run: --bin needs a value"
    "run.sh --pictures --headless|run: --pictures needs a value"
    "run.sh --profile arm|run: unknown profile arm, not x86_64 or i686"
    "run.sh --headless=1|run: --headless takes no value"
    "run.sh extra|run: unexpected argument extra"
    "gallery.sh --bogus --docs|gallery: unknown option --bogus"
    "gallery.sh --docs --out|gallery: --out needs a value"
    "gallery.sh --pictures x|gallery: unknown option --pictures"
    "setup.sh --bogus|setup: unknown option --bogus"
    "soak.sh --host|soak: --host needs a value"
    "setup.sh --i686-only --no-i686-wine|setup: --i686-only does not go with --no-i686-wine or --coverage"
    "coverage.sh --jobs|coverage: --jobs needs a value"
    "coverage.sh --jobs x|coverage: --jobs takes a number of jobs, not x"
)
for entry in "${mistakes[@]}"; do
    read -ra words <<<"${entry%%|*}"
    expected="${entry#*|} (see bash scripts/${words[0]} --help)"
    out=$(cd "$root" && bash "scripts/${words[0]}" "${words[@]:1}" 2>&1 </dev/null) && status=0 || status=$?
    if [ "$status" -eq 2 ] && [ "$out" = "$expected" ]; then
        ok "${entry%%|*}: $expected"
    else
        fail "${entry%%|*}: status $status, expected 2 and '$expected', got:"$'\n'"$out"
    fi
done

# The set-up each script asks for, with stand-ins for the set-up (which
# records its arguments) and for the build (which fails, so that nothing
# more runs).
mkdir -p "$work/scripts"
cp "$root/scripts/"{run.sh,gallery.sh,package.sh,test.sh,soak.sh,monitor-lib.sh,options.sh} "$work/scripts/"
printf '#!/usr/bin/env bash\necho "setup.sh $*" >> "%s/calls"\n' "$work" > "$work/scripts/setup.sh"
printf '#!/usr/bin/env bash\nexit 1\n' > "$work/scripts/build.sh"
# SCRIPT ARGS... | SET-UP ARGS
setups=(
    "run.sh|--no-i686-wine"
    "run.sh --profile i686|"
    "gallery.sh --profile x86_64|--no-i686-wine"
    "gallery.sh --profile i686|"
    "package.sh x86_64|--no-i686-wine"
    "package.sh i686|--no-i686-wine"
    "test.sh x86_64 host|--no-i686-wine"
    "test.sh i686|"
    "test.sh|"
    "soak.sh --no-fuzz|--no-i686-wine"
)
for entry in "${setups[@]}"; do
    read -ra words <<<"${entry%%|*}"
    rm -f "$work/calls"
    (cd "$work" && QS_FORCE_XVFB=1 bash "scripts/${words[0]}" "${words[@]:1}" >/dev/null 2>&1 </dev/null)
    calls=$(cat "$work/calls" 2>/dev/null)
    expected="setup.sh ${entry#*|}"
    if [ "$calls" = "$expected" ]; then
        ok "${entry%%|*}: $expected"
    else
        fail "${entry%%|*}: expected '$expected', got '$calls'"
    fi
done

[ "$failures" -eq 0 ] && echo "every script reads its options as its usage says and sets up what it runs"
[ "$failures" -eq 0 ]
