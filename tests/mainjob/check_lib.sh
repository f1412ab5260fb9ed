# Sourced by the main-job checks with their arguments BIN WORKDIR [PROFILE]:
# running a script the way a person does, counting failures, and what a
# picture of a dialog must be. Sets here (this folder), root, bin, work
# (emptied) and profile (x86_64 unless given).

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=$1
work=$2
profile=${3:-x86_64}
rm -rf "$work"
mkdir -p "$work"
check_failures=0

# fail MESSAGE: one failed check.
fail() {
    echo "FAILED: $*"
    check_failures=$((check_failures + 1))
}

# check_run OUTPUT SCRIPT ARGS...: runs the script, with its output in the
# file OUTPUT and shown; a failure when it does not end with status 0. Under
# ctest the build's Wine session (QS_WINE_SESSION_FILE) is ready, and the
# script shares it.
check_run() {
    local output=$1 script=$2
    shift 2
    local wine=(--profile "$profile")
    if [ -n "${QS_WINE_SESSION_FILE:-}" ] && [ -f "$QS_WINE_SESSION_FILE" ]; then
        source "$QS_WINE_SESSION_FILE"
        wine+=(--wine-ready)
    fi
    local status=0
    bash "$script" "$@" "${wine[@]}" >"$output" 2>&1 || status=$?
    cat "$output"
    [ "$status" -eq 0 ] || fail "$(basename "$script") ended with status $status"
}

# check_end TEXT: prints TEXT when every check passed; the exit status.
check_end() {
    [ "$check_failures" -eq 0 ] && echo "$1"
    [ "$check_failures" -eq 0 ]
}

# picture_problem FILE: prints nothing when FILE is a PNG of at least 100 x 40
# pixels in which no single colour covers 99 % or more; otherwise prints what
# is wrong with it.
picture_problem() {
    local file=$1
    [ -s "$file" ] || { echo "$file: missing or empty"; return; }
    local size
    size=$(/usr/bin/identify -format '%m %w %h' "$file" 2>/dev/null) || { echo "$file: not a picture"; return; }
    local format width height
    read -r format width height <<<"$size"
    [ "$format" = PNG ] || { echo "$file: $format, not PNG"; return; }
    if [ "$width" -lt 100 ] || [ "$height" -lt 40 ]; then echo "$file: only $width x $height pixels"; return; fi
    local top
    top=$(/usr/bin/convert "$file" -format %c histogram:info:- | sort -rn | awk 'NR == 1 { print $1 + 0 }')
    if [ $((top * 100)) -ge $((width * height * 99)) ]; then
        echo "$file: blank ($top of $((width * height)) pixels are one colour)"
    fi
}
