#!/usr/bin/env bash
# Runs bench.exe of one profile and draws its latency distributions.
#
#   bash scripts/bench.sh [--profile x86_64|i686] [--bin DIR] [BENCH OPTIONS...]
#
# The table goes to the screen and to build/bench-<profile>/bench.txt (with
# the load average before and after), the samples beside it, and with
# gnuplot (installed by scripts/setup.sh) the CDF of the monitor and its
# floors for the round trip and for the message box in front (the box floor
# with and without its call-window hook), as build/bench-<profile>/bench-cdf.png.
# Without gnuplot the table is all.
# Options after the script's own go to bench.exe (see bench/spine/bench.cpp).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
profile=x86_64
bin=""
while [ $# -gt 0 ]; do
    case "$1" in
    --profile) profile=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    *) break ;;
    esac
done
case "$profile" in x86_64|i686) ;; *) echo "bench: unknown profile $profile" >&2; exit 2 ;; esac
if [ -z "$bin" ]; then
    bash "$root/scripts/build.sh" --targets bench "$profile" || exit 1
    bin="$root/build/$profile/bin"
fi
out="$root/build/bench-$profile"
mkdir -p "$out"
rm -f "$out"/*.txt "$out/bench-cdf.png"
windows_out="Z:${out//\//\\}"

{
    echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
    bash "$root/scripts/wine-run.sh" "$profile" "$bin/bench.exe" --samples "$windows_out" "$@"
    status=$?
    echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
    exit $status
} 2>&1 | tee "$out/bench.log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || exit "$status"

if ! command -v gnuplot >/dev/null; then
    echo "bench: gnuplot is not installed (scripts/setup.sh installs it): no plot" >&2
    exit 0
fi
cd "$out" || exit 1
gnuplot <<GNUPLOT || exit 1
set terminal pngcairo size 1200,500 font ",10"
set output "bench-cdf.png"
set termoption noenhanced
set multiplot layout 1,2 title "QSMON ($profile) against its floors, one run"
set key bottom right
set grid
set ylabel "fraction of requests"
set yrange [0:1]
set logscale x
set xlabel "round trip of command 8 (us)"
set title "round trip"
plot "roundtrip-qsmon.txt" using 1:(1) smooth cnormal lw 2 title "qsmon", \
     "roundtrip-echo.txt" using 1:(1) smooth cnormal lw 2 title "floor: pipe echo", \
     "roundtrip-window.txt" using 1:(1) smooth cnormal lw 2 title "floor: echo through a window"
unset logscale x
set xlabel "request to box visible and in front (ms)"
set title "message box in front"
plot "box1-qsmon.txt" using 1:(1) smooth cnormal lw 2 title "qsmon, command 1", \
     "box1-floor-hooked.txt" using 1:(1) smooth cnormal lw 2 title "floor with the hook, command 1", \
     "box1-floor.txt" using 1:(1) smooth cnormal lw 2 dt 2 title "floor without it, command 1", \
     "box26-qsmon.txt" using 1:(1) smooth cnormal lw 2 title "qsmon, command 26", \
     "box26-floor-hooked.txt" using 1:(1) smooth cnormal lw 2 title "floor with the hook, command 26", \
     "box26-floor.txt" using 1:(1) smooth cnormal lw 2 dt 2 title "floor without it, command 26"
unset multiplot
GNUPLOT
echo "bench: plot in $out/bench-cdf.png"
