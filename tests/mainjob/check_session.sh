#!/usr/bin/env bash
# Runs the main job headless against the programs in BIN and compares what
# it printed with expected_session.txt: every request line (command, fields
# sent, response) and every line of what the scripted operator saw and did,
# in order. The names in the identity query's answer stand for @COMPUTER@
# and @USER@; they must not be empty, and every other answer that carries
# names must carry the same. Then checks the summary and the pictures.
#
#   check_session.sh BIN WORKDIR
set -uo pipefail
source "$(dirname "$0")/check_lib.sh" "$@"
check_run "$work/session.txt" "$root/scripts/run.sh" --headless --bin "$bin" --pictures "$work/pictures"

# The lines that are compared, without their indentation.
grep -E '^ *(→|operator)' "$work/session.txt" | sed 's/^ *//' >"$work/actual.txt"

identity=$(grep -m1 'LMCMD_GETIDENTITY' "$work/actual.txt")
computer=$(sed -n 's/.*"szQueryComputer":"\([^"]*\)".*/\1/p' <<<"$identity")
user=$(sed -n 's/.*"szQueryUser":"\([^"]*\)".*/\1/p' <<<"$identity")
[ -n "$computer" ] || fail "the identity query gave no computer name"
[ -n "$user" ] || fail "the identity query gave no user name"
# The names as they stand in JSON; sed's replacement needs & \ / escaped.
escape() { sed 's/[&\\/]/\\&/g' <<<"$1"; }
sed -e "s/@COMPUTER@/$(escape "$computer")/g" -e "s/@USER@/$(escape "$user")/g" \
    "$here/expected_session.txt" | grep -v '^#' >"$work/expected.txt"
if ! diff -u "$work/expected.txt" "$work/actual.txt" >"$work/diff.txt"; then
    fail "the session printed other lines than expected (- expected, + printed):"
    cat "$work/diff.txt"
fi

grep -q '^  requests:  14 sent, 14 answered, 14 with nResult 1$' "$work/session.txt" ||
    fail "the summary does not count 14 requests, all answered with nResult 1"
grep -q '^  monitor:   the monitor ended;' "$work/session.txt" || fail "the summary does not say the monitor ended"

for name in 1-tapecheck 2-printing 3-feedcut 4-msgbox 5-resume; do
    problem=$(picture_problem "$work/pictures/session-$name.png")
    [ -z "$problem" ] || fail "$problem"
done

check_end "session: as expected"
