#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (make test SANITIZE=1 makes one in build-sanitize) from its seeds. Any
# finding (a crash, a sanitizer's report, a leak, an input slower than 10 s, a target that leaves files in the
# temporary folder) fails the run; the input is kept in BUILD/fuzz-findings/ and the log in BUILD/fuzz-logs/. New
# inputs go to BUILD/fuzz-corpus/, never into the seed folders of the source tree.
#
#   tools/run-fuzzers.sh [BUILD] [SECONDS]      every target for SECONDS (20 unless given)
#   tools/run-fuzzers.sh BUILD --budget WALL    the whole run in about WALL seconds, whatever the cores
#
# With a budget the targets share it: each runs WALL x (targets side by side) / (targets) seconds, never fewer than
# FUZZ_MIN_SECONDS (5), so that on few cores the run takes longer than WALL rather than cutting a target short of
# its seeds. Every target executes all its seeds before it mutates them, however short its time.
set -euo pipefail
build=${1:-build-sanitize}
list="$build/fuzz-targets.txt"
if [[ ! -s $list || ! -d $build/bin ]]; then
    echo "run-fuzzers: no fuzz build in $build: run make test SANITIZE=1 first" >&2
    exit 2
fi
# Targets run side by side, one per core (FUZZ_JOBS to choose); each prints its lines when it ends, so that the
# lines of two targets never mix.
parallel=${FUZZ_JOBS:-$(nproc)}
if [[ ${2:-} == --budget ]]; then
    budget=${3:?run-fuzzers: --budget needs the wall seconds of the whole run}
    count=$(grep -c . "$list")
    seconds=$((budget * parallel / count))
    minimum=${FUZZ_MIN_SECONDS:-5}
    ((seconds >= minimum)) || seconds=$minimum
    echo "run-fuzzers: $count targets, $parallel side by side, $seconds s each (a budget of $budget s)"
else
    seconds=${2:-20}
fi
mkdir -p "$build/fuzz-findings" "$build/fuzz-logs" "$build/fuzz-corpus"
# The static blocks that libraries keep until the process ends (fontconfig's) are not findings, as in make test.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

fuzz_one() {
    local name=$1 seeds=$2 out=$3
    local binary="$build/bin/$name"
    local corpus="$build/fuzz-corpus/$name"
    local log="$build/fuzz-logs/$name.log"
    local tmp start status=0
    tmp=$(cd "$build" && mktemp -d "$PWD/fuzz-tmp-XXXXXX")  # an absolute folder: the targets keep paths
    mkdir -p "$corpus"
    start=$SECONDS
    {
        if TMPDIR=$tmp "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$build/fuzz-findings/$name-" "$corpus" "$seeds" >"$log" 2>&1; then
            runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
            coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
            echo "fuzz $name: ${runs:-?} runs, ${coverage:-cov: ?}, no finding ($((SECONDS - start)) s)"
        else
            echo "fuzz $name: FINDING ($((SECONDS - start)) s); the log is $log"
            tail -n 40 "$log"
            status=1
        fi
        if [[ -n $(ls -A "$tmp") ]]; then
            echo "fuzz $name: left files in the temporary folder:"
            ls -A "$tmp"
            status=1
        fi
    } >"$out.txt"
    rm -rf "$tmp"
    echo "$status" >"$out.status"
    cat "$out.txt"
}

index=0
while IFS=$'\t' read -r name seeds; do
    [[ -n $name ]] || continue
    while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
    fuzz_one "$name" "$seeds" "$results/$index" &
    index=$((index + 1))
done <"$list"
wait || true
failed=0
for status in "$results"/*.status; do
    [[ -e $status ]] || continue
    [[ $(cat "$status") == 0 ]] || failed=1
done
if ((index == 0)) || (($(ls "$results"/*.status 2>/dev/null | wc -l) != index)); then
    echo "run-fuzzers: not every target reported" >&2
    failed=1
fi
exit $failed
