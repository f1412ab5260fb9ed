#!/usr/bin/env bash
# The gallery: every dialog and message box that QSMON carries, opened once
# in one profile under its Wine on a virtual display, one PNG each, and a
# contact sheet with a caption under each picture.
#
#   bash scripts/gallery.sh [--profile x86_64|i686] [--out DIR] [--bin DIR] [--wine-ready] [--docs]
#                           [--help]
#
#   --profile P   x86_64 (extended, 64-bit; the default) or i686 (standard, 32-bit)
#   --out D       where the pictures go (default build/gallery, build/gallery-i686)
#   --bin D       use the programs already built in D; no set-up, no build
#   --wine-ready  use the Wine prefix and display of the environment as they
#                 are, and leave Wine running at the end (for the tests)
#   --docs        also copy the contact sheet to docs/contact-sheet.png
#   --help        this text
#
# Prints one line per picture (file, then what it shows) on standard output,
# after the requests; exit status 0 when every picture was saved, 2 for a
# mistake in the options.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

source "$root/scripts/monitor-lib.sh"
out=""
docs=0
# The options of this job beside those of every job (qs_job_options).
job_option() {
    case "$1" in
    --out) out=$2 ;;
    --docs) docs=1 ;;
    esac
}
qs_job_options gallery "--out= --docs" "$@"
profile=$QS_OPT_PROFILE
[ -n "$out" ] || { out="$root/build/gallery"; [ "$profile" = i686 ] && out+="-i686"; }
qs_job_setup "$QS_OPT_BIN" "$QS_OPT_WINE_READY" virtual "$profile" || exit 1
# Under an emulated 32-bit Wine every program start costs about a second.
slow=1
[ "$profile" = i686 ] && slow=3

mkdir -p "$out"
rm -f "$out"/[0-9][0-9]-*.png "$out/contact-sheet.png"
out=$(readlink -f "$out")
out_w=$(winepath_w "$out")
# shellcheck disable=SC2034 # read by qs_operator (monitor-lib.sh)
QS_OPERATOR_LIMIT_MS=$((20000 * slow))
ask_limit=$((30000 * slow))

# Pictures in the order taken: file name, then the caption under it.
files=()
labels=()
# shoot FILE LABEL CAPTION [QSOPERATOR-STEPS...]: the picture of the window
# with this caption, then the steps that answer it.
shoot() {
    local file=$1 label=$2 caption=$3
    shift 3
    files+=("$file")
    labels+=("$label")
    qs_operator --caption "$caption" --shot "$out_w\\$file" "$@"
}

echo "QSMON gallery: every carried dialog and message box, display $DISPLAY"
qs_monitor_start "qsmon-gallery-$(date +%Y%m%d-%H%M%S)-$$" || { echo "gallery: qsmon.exe did not start serving" >&2; exit 1; }

T="标签打印机"
MB_OKCANCEL_ICONWARNING=0x31
MB_YESNO_ICONQUESTION=0x24

tape_1001() { shoot 01-tapecheck.png "1001 tape-width confirmation (command 2)" \
    "$T - 确认标签带宽度" --click 2 --wait-gone; }
qs_ask "$ask_limit" tape_1001 -- --command 2 --title "$T - 确认标签带宽度" --param1 263 --param2 1560 --param3 0 --param4 0

tape_1011() { shoot 02-tapecheck-remain.png "1011 tape-width confirmation with the low-remaining line (command 23)" \
    "$T - 标签余量" --click 2 --wait-gone; }
qs_ask "$ask_limit" tape_1011 -- --command 23 --title "$T - 标签余量" --param1 261 --param2 261 --param3 1

# notice COMMAND KIND FILE LABEL TITLE: opens a notice, photographs it, closes it.
notice() {
    qs_send --command "$1" --title "$5" --param1 "$2" --param2 0
    shoot "$3" "$4" "$5"
    qs_send --command "$1" --title "$5" --param1 "$2" --param2 1
}
notice 3 0 03-feed.png "1002 tape feed notice (command 3)" "$T - 送带"
notice 3 1 04-feedcut.png "1003 feed-and-cut notice (command 3, feed kind 1)" "$T - 送带和裁切"
notice 22 0 05-cleaning.png "1010 cleaning notice (command 22)" "$T - 清洁"

qs_send --command 5 --title "$T - 打印" --param1 0 --param2 12
qs_send --command 6 --wparam 1
shoot 06-printing.png "1004 printing dialog, Cancel enabled (commands 5, 6)" "$T - 打印"

# Command 15 closes the printing dialog before it asks.
resume_1009() { shoot 07-resume.png "1009 resume question (command 15)" "$T - 恢复打印" --click 2 --wait-gone; }
qs_ask "$ask_limit" resume_1009 -- --command 15 --title "$T - 恢复打印" --param1 3

msgbox_1() { shoot 08-msgbox.png "message box (command 1), OK/Cancel with a warning icon" \
    "$T - 提示" --click 2 --wait-gone; }
qs_ask "$ask_limit" msgbox_1 -- --command 1 --title "$T - 提示" --text "标签带已用完。请装入新的标签带。" \
    --type $MB_OKCANCEL_ICONWARNING

msgbox_26() { shoot 09-msgbox-foreground.png "message box taking the foreground (command 26), Yes/No" \
    "$T - 确认" --click 7 --wait-gone; }
qs_ask "$ask_limit" msgbox_26 -- --command 26 --title "$T - 确认" --text "是否继续打印下一份标签？" \
    --type $MB_YESNO_ICONQUESTION

# The shutdown closes this one.
qs_send --command 24 --title "$T - 打印(续)" --param1 0 --param2 3
shoot 10-printing-ex.png "1012 printing dialog with the middle line (command 24)" "$T - 打印(续)"

qs_monitor_end || echo "gallery: the monitor did not end" >&2

echo
unsaved=0
montage_args=()
for i in "${!files[@]}"; do
    f="$out/${files[$i]}"
    if [ -s "$f" ]; then
        printf '%s  %s\n' "$f" "${labels[$i]}"
        montage_args+=(-label "${labels[$i]}" "$f")
    else
        printf '%s  MISSING (%s)\n' "$f" "${labels[$i]}"
        unsaved=$((unsaved + 1))
    fi
done

font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
background='#e9e9e9'
sheet="$out/contact-sheet.png"
[ "$profile" = i686 ] && kind="32-bit standard" || kind="64-bit extended"
title="QSMON: every carried dialog and message box ($kind profile, under Wine)"
# make_sheet: the tiles, every one as large as the largest picture (none is
# scaled), with the title above them; the sheet is as wide as the wider of
# the two, so the title is never cut.
make_sheet() {
    local tile
    tile=$(/usr/bin/identify -format '%w %h\n' "$out"/[0-9][0-9]-*.png |
        awk '$1 > w { w = $1 } $2 > h { h = $2 } END { print w "x" h }') || return 1
    /usr/bin/montage -font "$font" -pointsize 12 "${montage_args[@]}" -tile 2x -geometry "${tile}>+14+10" \
        -background "$background" -depth 8 "$sheet" || return 1
    /usr/bin/convert -background "$background" \
        \( -font "$font" -pointsize 18 label:"$title" -bordercolor "$background" -border 14x8 \) \
        "$sheet" -gravity center -append +repage -depth 8 "$sheet"
}
if [ ${#montage_args[@]} -gt 0 ]; then
    if make_sheet; then
        printf '%s  contact sheet\n' "$sheet"
    else
        echo "gallery: the contact sheet could not be made" >&2
        unsaved=$((unsaved + 1))
    fi
fi
if [ "$docs" = 1 ] && [ -s "$sheet" ]; then
    cp "$sheet" "$root/docs/contact-sheet.png" && echo "copied to $root/docs/contact-sheet.png"
fi
[ "$unsaved" -eq 0 ] && [ "$QS_OPERATOR_FAILURES" -eq 0 ] && [ "$QS_ANSWERED" -eq "$QS_REQUESTS" ]
