#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (make test SANITIZE=1 makes one in build-sanitize) for a fixed time from
# its seeds. Any finding (a crash, a sanitizer's report, a leak, an input slower than 10 s, a target that leaves
# files in the temporary folder) fails the run; the input is kept in BUILD/fuzz-findings/ and the log in
# BUILD/fuzz-logs/. New inputs go to BUILD/fuzz-corpus/, never into the seed folders of the source tree.
#
#   tools/run-fuzzers.sh [BUILD] [SECONDS]
set -euo pipefail
build=${1:-build-sanitize}
seconds=${2:-20}
list="$build/fuzz-targets.txt"
if [[ ! -s $list || ! -d $build/bin ]]; then
    echo "run-fuzzers: no fuzz build in $build: run make test SANITIZE=1 first" >&2
    exit 2
fi
mkdir -p "$build/fuzz-findings" "$build/fuzz-logs" "$build/fuzz-corpus"
# The static blocks that libraries keep until the process ends (fontconfig's) are not findings, as in make test.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
failed=0
while IFS=$'\t' read -r name seeds; do
    [[ -n $name ]] || continue
    binary="$build/bin/$name"
    corpus="$build/fuzz-corpus/$name"
    log="$build/fuzz-logs/$name.log"
    tmp=$(cd "$build" && mktemp -d "$PWD/fuzz-tmp-XXXXXX")  # an absolute folder: the targets keep paths
    mkdir -p "$corpus"
    start=$SECONDS
    if TMPDIR=$tmp "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-findings/$name-" "$corpus" "$seeds" >"$log" 2>&1; then
        runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
        coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
        echo "fuzz $name: ${runs:-?} runs, ${coverage:-cov: ?}, no finding ($((SECONDS - start)) s)"
    else
        echo "fuzz $name: FINDING ($((SECONDS - start)) s); the log is $log"
        tail -n 40 "$log"
        failed=1
    fi
    if [[ -n $(ls -A "$tmp") ]]; then
        echo "fuzz $name: left files in the temporary folder:"
        ls -A "$tmp"
        failed=1
    fi
    rm -rf "$tmp"
done <"$list"
exit $failed
