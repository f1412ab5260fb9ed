#!/usr/bin/env bash
# The main job: a label print job played against QSMON under Wine.
#
# Builds what it needs (in the profile asked for: x86_64, the extended 64-bit
# one, unless --profile i686 asks for the standard 32-bit one, which runs on
# its own Wine; see scripts/wine-run.sh), starts qsmon.exe on a fresh relay
# server name the way the print path does, and sends the print path's
# requests through the relay's sender side: the identity query, the
# tape-width confirmation, the printing dialog counting copies with Cancel
# enabled, cancel polling, the feed-and-cut notice, a message box, the resume
# question and the shutdown. Every request is printed on one line with its
# response; a summary ends the session.
#
#   bash scripts/run.sh [--profile x86_64|i686] [--display | --headless] [--pictures DIR]
#                       [--bin DIR] [--wine-ready] [--help]
#
#   --profile P   the build profile and its Wine (default x86_64)
#   --display     the dialogs appear on $DISPLAY and wait for you to answer
#                 them (the default when DISPLAY is set and QS_FORCE_XVFB is not)
#   --headless    a virtual display; a scripted operator answers every dialog
#                 and a picture of each is saved (the default otherwise)
#   --pictures D  where the pictures go (default build/session, build/session-i686)
#   --bin D       use the programs already built in D; no set-up, no build
#   --wine-ready  use the Wine prefix and display of the environment as they
#                 are, and leave Wine running at the end (for the tests)
#   --help        this text
#
# Exit status 0 when every request was answered, no step of the scripted
# operator failed and the monitor ended; 2 for a mistake in the options.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

source "$root/scripts/monitor-lib.sh"
mode=""
pictures=""
# The options of this job beside those of every job (qs_job_options).
job_option() {
    case "$1" in
    --display) mode=display ;;
    --headless) mode=headless ;;
    --pictures) pictures=$2 ;;
    esac
}
qs_job_options run "--display --headless --pictures=" "$@"
profile=$QS_OPT_PROFILE
if [ "$mode" = display ] && [ -z "${DISPLAY:-}" ]; then
    echo "run: --display needs DISPLAY" >&2
    exit 2
fi
if [ -z "$mode" ]; then
    if [ -n "${DISPLAY:-}" ] && [ -z "${QS_FORCE_XVFB:-}" ]; then mode=display; else mode=headless; fi
fi

[ "$mode" = headless ] && display=virtual || display=own
[ -n "$pictures" ] || { pictures="$root/build/session"; [ "$profile" = i686 ] && pictures+="-i686"; }
qs_job_setup "$QS_OPT_BIN" "$QS_OPT_WINE_READY" "$display" "$profile" || exit 1
# Under an emulated 32-bit Wine every program start costs about a second.
slow=1
[ "$profile" = i686 ] && slow=3

# What the print path calls its dialogs; the operator finds them by caption.
T_TAPE="确认标签带宽度"
T_PRINT="打印标签"
T_FEED="送带和裁切"
T_NOTICE="打印已停止"
T_RESUME="恢复打印"
COPIES=5
MB_OK_ICONINFORMATION=0x40

if [ "$mode" = headless ]; then
    # shellcheck disable=SC2034 # read by qs_operator (monitor-lib.sh)
    QS_OPERATOR_LIMIT_MS=$((20000 * slow))
    ask_limit=$((30000 * slow))
    mkdir -p "$pictures"
    rm -f "$pictures"/session-*.png
    pictures_w=$(winepath_w "$pictures")
else
    ask_limit=600000
fi
picture_count=0
# picture NAME: sets shot to the qsoperator arguments that save the dialog's
# picture as session-NAME.png.
picture() {
    picture_count=$((picture_count + 1))
    shot=(--shot "$pictures_w\\session-$1.png")
}
# your_turn TEXT: what the person at the screen is asked to do.
your_turn() {
    printf '    your turn: %s\n' "$1"
}
# look CAPTION [PICTURE]: headless, the scripted operator reads the dialog,
# which must be in front of everything (and photographs it as
# session-PICTURE.png).
look() {
    [ "$mode" = headless ] || return 0
    shot=()
    [ $# -lt 2 ] || picture "$2"
    qs_operator --caption "$1" --in-front "${shot[@]}"
}
# answer PICTURE CAPTION PROMPT STEP... -- QSSEND-ARGS: a request that waits
# for the operator. Headless, the scripted operator sees the dialog in front
# of everything, photographs it as session-PICTURE.png and takes the
# qsoperator steps; with a display,
# the person is asked to answer it (PROMPT).
answer() {
    local name=$1 prompt=$3
    dialog_caption=$2
    shift 3
    dialog_steps=()
    while [ "$1" != -- ]; do dialog_steps+=("$1"); shift; done
    if [ "$mode" = headless ]; then
        picture "$name"
        dialog_steps=(--in-front "${shot[@]}" "${dialog_steps[@]}")
        qs_ask "$ask_limit" scripted_operator "$@"
    else
        your_turn "$prompt"
        qs_ask "$ask_limit" none "$@"
    fi
}
scripted_operator() {
    qs_operator --caption "$dialog_caption" "${dialog_steps[@]}"
}

started=$(date +%s)
echo "QSMON main job: one label print job, $mode mode (display $DISPLAY), profile $profile"
server="qsmon-job-$(date +%Y%m%d-%H%M%S)-$$"
qs_monitor_start "$server" || { echo "run: qsmon.exe did not start serving" >&2; exit 1; }
echo "  qsmon.exe serves relay server \"$server\" (process $QS_MONITOR_PID)"

echo
echo "1. The print path asks who is at the computer."
qs_send --command 4

echo
echo "2. Tape-width confirmation: the job is set for 24 mm tape, 12 mm tape is loaded."
answer 1-tapecheck "$T_TAPE" "answer 「$T_TAPE」: tick 不再显示本信息 if you like, then press 确定 or 取消." \
    --check 2003 --click 1 --wait-gone -- \
    --command 2 --title "$T_TAPE" --param1 263 --param2 261 --param3 0 --param4 0
tape_answer=$(qs_field nAnswer)
[ "$(qs_field bIdentity)" = 1 ] && tape_identity="the box ticked, so the names came back" ||
    tape_identity="the box not ticked"
[ "$tape_answer" = 2 ] && echo "  取消: a real print path would stop here; this session goes on to show the rest."

echo
echo "3. Printing: the printing dialog opens at copy 1 of $COPIES, then Cancel is enabled."
qs_send --command 5 --title "$T_PRINT" --param1 0 --param2 1
look "$T_PRINT"
qs_send --command 6 --wparam 1
[ "$mode" = display ] && your_turn "press 取消(C) in 「$T_PRINT」 to stop the job, or let it print."

echo
echo "4. Cancel polling: after each copy the print path asks whether Cancel was pressed."
stopped_at=0
for copy in $(seq 1 $COPIES); do
    if [ "$copy" -gt 1 ]; then qs_send --command 14 --wparam "$copy"; fi
    if [ "$mode" = headless ]; then
        [ "$copy" = 2 ] && look "$T_PRINT" 2-printing
        # The scripted operator changes their mind at copy 3.
        [ "$copy" = 3 ] && qs_operator --caption "$T_PRINT" --click 2 --wait-disabled 2
    else
        sleep 2
    fi
    qs_send --command 7
    if [ "$(qs_field nStatus)" = 1 ]; then stopped_at=$copy; break; fi
done
if [ "$stopped_at" -gt 0 ]; then
    echo "  Cancel was pressed: the job stops after copy $stopped_at."
    notice_text="打印已在第 $stopped_at 张停止。"
    resume_page=$stopped_at
else
    echo "  All $COPIES copies printed."
    notice_text="$COPIES 张标签已打印完毕。"
    resume_page=1
fi

echo
echo "5. Feed and cut: the labels are fed out and cut; the notice opens and closes."
qs_send --command 3 --title "$T_FEED" --param1 1 --param2 0
look "$T_FEED" 3-feedcut
[ "$mode" = headless ] || sleep 2
qs_send --command 3 --title "$T_FEED" --param1 1 --param2 1
[ "$mode" = headless ] && qs_operator --caption "$T_FEED" --absent

echo
echo "6. A message box tells the operator how the job went."
answer 4-msgbox "$T_NOTICE" "close the message box 「$T_NOTICE」." --click 1 --wait-gone -- \
    --command 1 --title "$T_NOTICE" --text "$notice_text" --type $MB_OK_ICONINFORMATION

echo
echo "7. The resume question: resume the job from page $resume_page?"
answer 5-resume "$T_RESUME" "answer 「$T_RESUME」: 恢复打印 or 取消." --click 2 --wait-gone -- \
    --command 15 --title "$T_RESUME" --param1 "$resume_page"
resume_answer=$(qs_field nAnswer)
[ "$resume_answer" = 1 ] && echo "  恢复打印: a real print path would print again from page $resume_page; this session ends here."

echo
echo "8. Shutdown: the print path is done with the monitor."
if qs_monitor_end; then ended="the monitor ended"; else ended="the monitor did NOT end"; fi
echo "  $ended."

case "$tape_answer" in
1) tape_said="确定" ;; 2) tape_said="取消" ;; *) tape_said="no answer" ;;
esac
case "$resume_answer" in
1) resume_said="resume (恢复打印)" ;; 2) resume_said="do not resume (取消)" ;; *) resume_said="no answer" ;;
esac
[ "$stopped_at" -gt 0 ] && job_said="stopped by Cancel after copy $stopped_at" || job_said="all $COPIES copies printed"

echo
echo "Summary"
echo "  requests:  $QS_REQUESTS sent, $QS_ANSWERED answered, $QS_CARRIED with nResult 1"
echo "  answers:   tape width $tape_said with $tape_identity; job $job_said; resume: $resume_said"
if [ "$mode" = headless ]; then
    saved=$(find "$pictures" -maxdepth 1 -name 'session-*.png' | wc -l)
    echo "  pictures:  $saved of $picture_count saved in $pictures; operator steps failed: $QS_OPERATOR_FAILURES"
fi
echo "  monitor:   $ended; $(( $(date +%s) - started )) s in all"

[ "$QS_ANSWERED" -eq "$QS_REQUESTS" ] && [ "$QS_OPERATOR_FAILURES" -eq 0 ] && [ "$QS_MONITOR_ENDED" = 1 ]
