#!/usr/bin/env bash
# What the Windows tests run of the product, for reviewers: the extended
# profile (x86_64) built with --coverage at -O0 in a tree of its own
# (build/x86_64-coverage), its whole Windows suite run under Wine (each
# program writes its counts into the build tree as it ends), then Debian's
# gcovr with the cross gcov reads them. Prints the lines and branches run in
# each folder of the product (what the package ships: qsmon.exe, the relay
# DLL, qssend.exe) and the product's functions that no test ran. No
# threshold: the figures are for reading, and a failing test is reported,
# not fatal. Not part of the test command.
#
#   bash scripts/coverage.sh [--jobs N]
#
# The report's files go to build/x86_64-coverage/coverage/ (gcovr's JSON,
# the summary as text). The tree's build takes about ten minutes of processor
# time; the suite about as long as the optimised one's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/options.sh"
jobs=$(nproc)
coverage_option() {
    [[ "$2" =~ ^[1-9][0-9]*$ ]] || qs_option_error "--jobs takes a number of jobs, not $2"
    jobs=$2
}
qs_read_options coverage "--jobs=" coverage_option "$@"

tree=$root/build/x86_64-coverage
out=$tree/coverage
mkdir -p "$root/build"

bash "$root/scripts/setup.sh" --coverage

# Release as the product is built (NDEBUG, the same link), but unoptimised
# and instrumented: the compiler's flags also go to every link, which takes
# the gcov runtime in with them. Without ccache: an object holds the
# absolute path its counts are written to, and a cached object of another
# checkout would write them there.
echo "coverage: building $tree" >&2
cmake --preset x86_64 -B "$tree" \
    -DQSMON_CCACHE=OFF \
    -DCMAKE_C_FLAGS=--coverage -DCMAKE_CXX_FLAGS=--coverage \
    "-DCMAKE_C_FLAGS_RELEASE=-O0 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O0 -DNDEBUG" >"$tree.build.log" 2>&1 ||
    { cat "$tree.build.log" >&2; exit 1; }
cmake --build "$tree" -j "$jobs" -- --no-print-directory >>"$tree.build.log" 2>&1 ||
    { grep -E -B2 -A8 'error|undefined reference' "$tree.build.log" | head -100 >&2
      echo "coverage: the build failed (whole log: $tree.build.log)" >&2; exit 1; }

# Counts of an earlier run would add up with this one's.
find "$tree" -name '*.gcda' -delete
rm -rf "$out" "$tree/gtest-xml"
mkdir -p "$out"

# The suite in Wine sessions of the tree's own (prefixes and displays apart
# from the optimised build's), as many at once as the build has lanes.
export QS_WINEPREFIX=$tree/wineprefix
lanes=$(grep -o '"id"' "$tree/desktops.json" | wc -l)
stop_sessions() {
    local f
    for f in "$tree"/wine-session*.env; do
        if [ -f "$f" ]; then bash "$root/scripts/wine-session.sh" stop "$f"; fi
    done
}
trap stop_sessions EXIT
echo "coverage: running the Windows suite (log: $tree.ctest.log)" >&2
suite=0
(cd "$tree" && ctest -j "$lanes" --resource-spec-file "$tree/desktops.json" --timeout 600 \
    --output-on-failure) >"$tree.ctest.log" 2>&1 || suite=$?
stop_sessions
trap - EXIT
grep -E '^[0-9]+% tests passed|^The following tests|^\s+[0-9]+ - ' "$tree.ctest.log" >&2 || true

# The product's folders, as the package ships them (packaging/), without
# the test-driving library and the recording relay's own file. The counts of
# every build of the product's sources add up: the monitor, its test builds
# (qsmon_faults, the recording relay) and the in-process tests. Branches are
# counted without the edges that only an exception takes.
product=()
for folder in app base dialogs framework protocol relay service support tools/qssend; do
    product+=(--filter "$root/$folder/")
done
product+=(--exclude "$root/tools/driver/" --exclude "$root/relay/recording.cpp")
echo "coverage: reading the counts" >&2
gcovr --root "$root" --object-directory "$tree" --exclude-directories '.*/CompilerId.*' \
    --gcov-executable x86_64-w64-mingw32-gcov "${product[@]}" --exclude-throw-branches -j "$jobs" \
    --json "$out/coverage.json" >"$out/gcovr.log" 2>&1 ||
    { cat "$out/gcovr.log" >&2; exit 1; }
python3 "$root/scripts/coverage_report.py" "$out/coverage.json" | tee "$out/summary.txt"
[ "$suite" = 0 ] || echo "coverage: some tests failed (see $tree.ctest.log): their counts are in the figures" >&2
