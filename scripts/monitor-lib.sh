# shellcheck shell=bash
# Sourced by run.sh and gallery.sh: plays the print path's side against a
# QSMON started under Wine. Requests go through the relay's sender side with
# qssend; qsoperator stands in for the person at the screen.
#
#   qs_job_options NAME OPTIONS ARGS
#                                reads the script's options; see below
#   qs_job_setup BIN WINE-READY DISPLAY-KIND PROFILE
#                                builds the programs (when BIN is empty) and
#                                starts Wine; see below
#   qs_monitor_start NAME        starts qsmon.exe on relay server NAME
#   qs_send [--limit MS] ARGS    one request that is answered at once
#   qs_ask LIMIT OPERATOR -- ARGS
#                                one request that waits for the operator;
#                                OPERATOR (a function name, or "none") acts
#                                on the dialog meanwhile
#   qs_operator ARGS             qsoperator on the monitor's windows
#   qs_monitor_end               shutdown request; waits until the monitor is gone
#
# Each request prints one line: the command, the fields sent, and the
# response as qssend gives it (nResult and the fields of the command's
# response layout).

# LMCMD_ names by code, as qssend --list-commands names the commands
# (filled by qs_job_setup).
declare -A QS_COMMAND_NAMES=()

# Record field of each qssend option.
declare -A QS_FIELD_NAMES=(
    [--title]=szTitle [--text]=szText [--type]=uType [--param1]=nParam1 [--param2]=nParam2
    [--param3]=nParam3 [--param4]=nParam4 [--wparam]=nWParam [--lparam]=nLParam [--ini]=szIniPath
)

QS_JOB_BIN=""
QS_JOB_BIN_W=""
QS_MONITOR_PID=""
QS_MONITOR_SERVER=""
QS_MONITOR_ENDED=0
QS_SEND_LIMIT_MS=20000   # a request answered at once
QS_OPERATOR_LIMIT_MS=20000
QS_REQUESTS=0            # sent
QS_ANSWERED=0            # answered with a well-formed response
QS_CARRIED=0             # answered with nResult 1
QS_OPERATOR_FAILURES=0
QS_RESPONSE=""           # the last response (qssend's JSON), or empty

QS_JOB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$QS_JOB_ROOT/scripts/options.sh"

# qs_job_options NAME OPTIONS ARGS: reads the options of the script that
# sourced this file with qs_read_options (scripts/options.sh): NAME is the
# script's name in its messages, OPTIONS its own options beside those every job
# takes. Those set QS_OPT_PROFILE (--profile: x86_64, the default, or i686),
# QS_OPT_BIN (--bin DIR) and QS_OPT_WINE_READY (--wine-ready: 1); each of
# the script's own goes to its job_option OPTION [VALUE]. --help prints the
# script's header comment; a mistake ends the script with exit status 2.
qs_job_options() {
    local name=$1 own=$2
    shift 2
    # shellcheck disable=SC2034 # read by the script that sourced this file
    QS_OPT_PROFILE=x86_64 QS_OPT_BIN="" QS_OPT_WINE_READY=0
    qs_read_options "$name" "--profile= --bin= --wine-ready $own" _qs_job_option "$@"
}

_qs_job_option() {
    # shellcheck disable=SC2034 # read by the script that sourced this file
    case "$1" in
    --bin) QS_OPT_BIN=$2 ;;
    --wine-ready) QS_OPT_WINE_READY=1 ;;
    --profile)
        case "$2" in
        x86_64 | i686) QS_OPT_PROFILE=$2 ;;
        *) qs_option_error "unknown profile $2, not x86_64 or i686" ;;
        esac
        ;;
    *) job_option "$@" ;;
    esac
}

# qs_job_setup BIN WINE-READY DISPLAY-KIND PROFILE
#   BIN          the folder of qsmon.exe, qssend.exe and qsoperator.exe; when
#                empty, the packages are set up and the three are built in
#                build/PROFILE first
#   WINE-READY   1: use the Wine session of the environment (QS_WINE_SESSION)
#                as it is and leave it running; 0: start Wine (and a display)
#                now and end them when the script exits
#   DISPLAY-KIND virtual: a display of our own; any other value: $DISPLAY
#                when it is set
#   PROFILE      x86_64 (extended) or i686 (standard): the build and its Wine
qs_job_setup() {
    local bin=$1 wine_ready=$2 display=$3 profile=${4:-x86_64}
    if [ -z "$bin" ]; then
        # The standard profile's Wine only for a job run in that profile.
        if [ "$profile" = i686 ]; then
            bash "$QS_JOB_ROOT/scripts/setup.sh" || return 1
        else
            bash "$QS_JOB_ROOT/scripts/setup.sh" --no-i686-wine || return 1
        fi
        echo "building qsmon.exe, qssend.exe and qsoperator.exe ($profile) in build/$profile ..."
        bash "$QS_JOB_ROOT/scripts/build.sh" --targets "qsmon qssend qsoperator" "$profile" || return 1
        bin="$QS_JOB_ROOT/build/$profile/bin"
    fi
    # With WINE-READY the prefix of the environment stays the one in use.
    [ "$wine_ready" = 1 ] && [ -n "${WINEPREFIX:-}" ] && [ "$profile" = x86_64 ] && export QS_WINEPREFIX=$WINEPREFIX
    # shellcheck disable=SC2034 # read by wine-env.sh
    QS_PROFILE=$profile
    source "$QS_JOB_ROOT/scripts/wine-env.sh" || return 1
    if [ "$wine_ready" = 1 ]; then
        trap 'qs_monitor_cleanup' EXIT
    else
        if [ "$display" = virtual ]; then QS_FORCE_XVFB=1 qs_wine_start || return 1; else qs_wine_start || return 1; fi
        trap 'qs_monitor_cleanup; qs_wine_stop' EXIT
    fi
    QS_JOB_BIN=$(readlink -f "$bin")
    QS_JOB_BIN_W=$(winepath_w "$QS_JOB_BIN")
    local p
    for p in qsmon.exe qssend.exe qsoperator.exe; do
        [ -f "$QS_JOB_BIN/$p" ] || { echo "$QS_JOB_BIN/$p is missing" >&2; return 1; }
    done
    local listed name code
    listed=$(_qs_qssend --list-commands) || { echo "qssend --list-commands failed" >&2; return 1; }
    while read -r name code _; do
        QS_COMMAND_NAMES[$code]=LMCMD_${name^^}
    done < <(tail -n +2 <<<"$listed")
}

# The value of an integer field of the last response, or empty.
qs_field() {
    sed -n "s/.*\"$1\":\(-\{0,1\}[0-9]\{1,\}\).*/\1/p" <<<"$QS_RESPONSE"
}

# "LMCMD_NAME(code) field=value ..." for qssend's arguments.
qs_request_text() {
    local code="" text=""
    while [ $# -gt 0 ]; do
        case "$1" in
        --command) code=$2 ;;
        --title|--text|--ini) text+=" ${QS_FIELD_NAMES[$1]}=\"$2\"" ;;
        *) text+=" ${QS_FIELD_NAMES[$1]:-$1}=$2" ;;
        esac
        shift 2
    done
    printf '%s(%s)%s' "${QS_COMMAND_NAMES[$code]:-unknown}" "$code" "$text"
}

# Prints the request line for qssend's output in $1 (stdout) and $2
# (stderr) and its exit status $3, then the request's arguments.
_qs_report() {
    local out=$1 err=$2 status=$3
    shift 3
    QS_REQUESTS=$((QS_REQUESTS + 1))
    QS_RESPONSE=""
    if [ "$status" -eq 0 ]; then
        QS_RESPONSE=$out
        QS_ANSWERED=$((QS_ANSWERED + 1))
        [ "$(qs_field nResult)" = 1 ] && QS_CARRIED=$((QS_CARRIED + 1))
        printf '  \xe2\x86\x92 %s  \xe2\x87\x92  %s\n' "$(qs_request_text "$@")" "$out"
    else
        printf '  \xe2\x86\x92 %s  \xe2\x87\x92  no answer: %s\n' "$(qs_request_text "$@")" "${err#qssend: }"
    fi
}

_qs_qssend() {
    qs_wine "$QS_JOB_BIN/qssend.exe" "$@" </dev/null
}

qs_monitor_start() {
    QS_MONITOR_SERVER=$1
    local out
    out=$(_qs_qssend --start "$QS_JOB_BIN_W\\qsmon.exe" --server "$QS_MONITOR_SERVER" --timeout-ms 30000) || return 1
    QS_MONITOR_PID=$(sed -n 's/.*"pid":\([0-9]\{1,\}\).*/\1/p' <<<"$out")
    QS_MONITOR_ENDED=0
    [ -n "$QS_MONITOR_PID" ]
}

# qs_send [--limit MS] QSSEND-ARGS: one request answered at once.
qs_send() {
    local limit=$QS_SEND_LIMIT_MS
    if [ "$1" = --limit ]; then limit=$2; shift 2; fi
    local out err status=0
    err=$(mktemp)
    out=$(_qs_qssend --server "$QS_MONITOR_SERVER" --timeout-ms "$limit" "$@" 2>"$err") || status=$?
    _qs_report "$out" "$(head -1 "$err")" "$status" "$@"
    rm -f "$err"
    return $status
}

# qs_ask LIMIT OPERATOR -- QSSEND-ARGS: a request that waits for the
# operator. The request goes out in the background; OPERATOR runs meanwhile
# (its output is printed after the request line).
qs_ask() {
    local limit=$1 operator=$2
    shift 3
    local out err opout status=0
    out=$(mktemp)
    err=$(mktemp)
    opout=$(mktemp)
    _qs_qssend --server "$QS_MONITOR_SERVER" --timeout-ms "$limit" "$@" >"$out" 2>"$err" &
    local sender=$!
    [ "$operator" = none ] || "$operator" >"$opout"
    wait "$sender" || status=$?
    _qs_report "$(cat "$out")" "$(head -1 "$err")" "$status" "$@"
    cat "$opout"
    rm -f "$out" "$err" "$opout"
    return $status
}

# qs_operator QSOPERATOR-ARGS: prints "    operator: <what it saw and did>".
qs_operator() {
    local out status=0
    out=$(qs_wine "$QS_JOB_BIN/qsoperator.exe" --pid "$QS_MONITOR_PID" --timeout-ms "$QS_OPERATOR_LIMIT_MS" \
        "$@" </dev/null 2>&1) || status=$?
    if [ $status -ne 0 ]; then
        QS_OPERATOR_FAILURES=$((QS_OPERATOR_FAILURES + 1))
        printf '    operator failed: %s\n' "$(tr '\n' ' ' <<<"${out//qsoperator: /}")"
    else
        printf '    operator: %s\n' "$out"
    fi
    return $status
}

# True while the relay server still answers.
_qs_monitor_serves() {
    _qs_qssend --server "$QS_MONITOR_SERVER" --command 8 --timeout-ms 2000 >/dev/null 2>&1
}

# The shutdown request, then waits (up to 10 s) until the server is gone.
qs_monitor_end() {
    [ -n "$QS_MONITOR_PID" ] && [ "$QS_MONITOR_ENDED" = 0 ] || return 0
    qs_send --command 255 || true
    local tries
    for ((tries = 0; tries < 50; tries++)); do
        _qs_monitor_serves || { QS_MONITOR_ENDED=1; return 0; }
        sleep 0.2
    done
    return 1
}

# For an exit trap: a monitor that is still there (a dialog nobody answered)
# is ended by force.
qs_monitor_cleanup() {
    [ -n "$QS_MONITOR_PID" ] && [ "$QS_MONITOR_ENDED" = 0 ] || return 0
    _qs_qssend --server "$QS_MONITOR_SERVER" --command 255 --timeout-ms 3000 >/dev/null 2>&1 ||
        qs_wine taskkill /f /pid "$QS_MONITOR_PID" </dev/null >/dev/null 2>&1 || true
    QS_MONITOR_ENDED=1
}
