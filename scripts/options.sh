# shellcheck shell=bash
# Sourced by the scripts that take options: one reader of them, in the
# manner of getopt, and the usage each script keeps in its header comment.
#
#   qs_read_options NAME OPTIONS HANDLER ARGS...
#     NAME     the script's name in its messages (run, gallery, setup, ...)
#     OPTIONS  the options it takes, separated by spaces: --name for one that
#              stands alone, --name= for one that takes a value
#     HANDLER  a function, called as HANDLER OPTION [VALUE] for each option
#              found, in the order given
#   --NAME=VALUE is --NAME VALUE. --help (or -h) prints the usage and exits
#   0. An unknown option, wherever it stands, an option without its value,
#   a value given to one that takes none and a word that is no option's
#   value are named on one line, with where the usage is, and end the
#   script with exit status 2.
#
#   qs_option_error MESSAGE   the same for a value the handler refuses
#   qs_usage                  prints the usage: the script's whole header
#                             comment, from its second line to the first
#                             line that is no comment

QS_OPTIONS_NAME=""

qs_usage() {
    sed -n '2,/^[^#]/ s/^# \{0,1\}//p' "$0"
}

qs_option_error() {
    echo "$QS_OPTIONS_NAME: $1 (see bash ${0#"${PWD}/"} --help)" >&2
    exit 2
}

qs_read_options() {
    QS_OPTIONS_NAME=$1
    local known=" $2 " handler=$3
    shift 3
    local word option value inline
    while [ $# -gt 0 ]; do
        word=$1
        shift
        inline=0
        case "$word" in
        -h | --help) qs_usage; exit 0 ;;
        --*=*) option=${word%%=*} value=${word#*=} inline=1 ;;
        -?*) option=$word ;;
        *) qs_option_error "unexpected argument $word" ;;
        esac
        if [[ "$known" == *" $option= "* ]]; then
            if [ "$inline" = 0 ]; then
                # The next word is the value, unless it is one of the options.
                if [ $# -eq 0 ] || [[ "$known" == *" ${1%%=*} "* || "$known" == *" ${1%%=*}= "* ]]; then
                    qs_option_error "$option needs a value"
                fi
                value=$1
                shift
            fi
            "$handler" "$option" "$value"
        elif [[ "$known" == *" $option "* ]]; then
            [ "$inline" = 0 ] || qs_option_error "$option takes no value"
            "$handler" "$option"
        else
            qs_option_error "unknown option $option"
        fi
    done
}
