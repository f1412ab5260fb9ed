#!/usr/bin/env bash
# Runs the gallery against the programs in BIN and checks that every
# picture it lists, and the contact sheet, exists and is not blank.
#
#   check_gallery.sh BIN WORKDIR
set -uo pipefail
source "$(dirname "$0")/check_lib.sh" "$@"
check_run "$work/gallery.txt" "$root/scripts/gallery.sh" --bin "$bin" --out "$work/pictures"

# Every carried dialog template and both message-box commands, once each.
expected=(
    01-tapecheck 02-tapecheck-remain 03-feed 04-feedcut 05-cleaning 06-printing 07-resume
    08-msgbox 09-msgbox-foreground 10-printing-ex contact-sheet
)
for name in "${expected[@]}"; do
    file="$work/pictures/$name.png"
    grep -q "^$file  " "$work/gallery.txt" || fail "the gallery does not list $file"
    problem=$(picture_problem "$file")
    [ -z "$problem" ] || fail "$problem"
done
listed=$(grep -c '\.png  ' "$work/gallery.txt")
[ "$listed" -eq ${#expected[@]} ] || fail "the gallery lists $listed pictures, expected ${#expected[@]}"

check_end "gallery: every picture is there and shows something"
