#!/usr/bin/env bash
# Runs the gallery against the programs in BIN and checks that every
# picture it lists, and the contact sheet, exists and is not blank; that
# each picture is compressed; that nothing on the sheet, its title neither,
# runs off its edges; and, in the extended profile, that the sheet in docs/
# is the one the gallery makes now.
#
#   check_gallery.sh BIN WORKDIR [PROFILE]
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

# Compressed: a dialog's picture takes less than a tenth of its pixels' four
# bytes each (stored without compression it took a little more than all).
for name in "${expected[@]}"; do
    file="$work/pictures/$name.png"
    [ -s "$file" ] || continue
    read -r width height < <(/usr/bin/identify -format '%w %h' "$file")
    bytes=$(stat -c %s "$file")
    [ $((bytes * 10)) -le $((width * height * 4)) ] ||
        fail "$file: $bytes bytes for $width x $height pixels, not compressed"
done

# The sheet's left and right edges are its background alone.
sheet="$work/pictures/contact-sheet.png"
for side in West East; do
    colours=$(/usr/bin/convert "$sheet" -gravity "$side" -crop 6x+0+0 +repage -format %k info: 2>/dev/null)
    [ "$colours" = 1 ] || fail "the contact sheet's $side edge shows $colours colours: something runs off the sheet"
done

# docs/contact-sheet.png (the extended profile's) is what the gallery makes:
# of the same size and, but for a few pixels, the same.
if [ "$profile" = x86_64 ] && [ -s "$sheet" ]; then
    docs="$root/docs/contact-sheet.png"
    made=$(/usr/bin/identify -format '%wx%h' "$sheet")
    kept=$(/usr/bin/identify -format '%wx%h' "$docs" 2>/dev/null)
    if [ "$made" != "$kept" ]; then
        fail "docs/contact-sheet.png is $kept, the gallery makes $made: run bash scripts/gallery.sh --docs"
    else
        # compare prints the count of differing pixels, large ones as 1.2e+06.
        differing=$(/usr/bin/compare -metric AE -fuzz 10% "$docs" "$sheet" null: 2>&1 | awk '{ printf "%d", $1 }')
        read -r width height <<<"${made/x/ }"
        [ "$differing" -le $((width * height / 100)) ] 2>/dev/null ||
            fail "docs/contact-sheet.png differs from what the gallery makes in $differing pixels: run bash scripts/gallery.sh --docs"
    fi
fi

check_end "gallery: every picture is there and shows something"
