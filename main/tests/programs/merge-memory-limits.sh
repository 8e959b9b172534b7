#!/usr/bin/env bash
# vsmerge build of 20,000 records under memory limits (ulimit -v) that the run cannot live within: each run
# must say so and exit with 1, never crash, leave the outputs of an earlier run byte for byte as they were, and
# leave nothing behind (no temporary files beside the outputs or the data file, no scratch folder).
# A limit written with a trailing "?" lies near what the run needs, which differs from machine to machine: there
# the run may also succeed, and then its outputs must be whole.
#   merge-memory-limits.sh VSMERGE PLUGIN-DIR SOURCE-DIR SCRATCH LIMIT-KB[?]...
set -euo pipefail
vsmerge=$1
plugins=$2
source=$3
scratch=$4
shift 4
limits=("$@")

rm -rf "$scratch"
mkdir -p "$scratch/out" "$scratch/data" "$scratch/tmp" "$scratch/config" "$scratch/app"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "merge-memory-limits: $*" >&2; exit 1; }

# The example's fields, 20,000 records ending at CR LF as the definition says.
{
    printf 'FirstName,LastName,Street,City,Zip\r\n'
    for ((i = 1; i <= 20000; i++)); do
        printf 'Name%d,Family%d,"%d Long Street, Flat %d",Town%d,ZP%d\r\n' $i $((i % 997)) $i $((i % 40)) $((i % 300)) $i
    done
} > "$scratch/data/addresses.csv"

# The outputs of an earlier run. The merge report is written by the run itself, also by a run that failed (it
# says why), so only the document and the PDF are compared.
out=$scratch/out
printf 'an earlier document\n' > "$out/letters.indd"
printf 'an earlier PDF\n' > "$out/letters.pdf"
expected=$(cd "$out" && cat letters.indd letters.pdf)

export TMPDIR=$scratch/tmp XDG_CONFIG_HOME=$scratch/config VELDSPINNER_APP_DIR=$scratch/app
# Font caches that fontconfig rewrites under a memory limit go to the scratch folder: a cache that it could not
# read for want of memory would otherwise be written back empty over the machine's own (run as root), and every
# later run would find no fonts. The machine's caches are still read.
mkdir -p "$scratch/fontcache"
cat > "$scratch/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir>$scratch/fontcache</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
</fontconfig>
CONF
export FONTCONFIG_FILE=$scratch/fonts.conf
for wanted in "${limits[@]}"; do
    limit=${wanted%\?}
    # What fontconfig wrote in a run short of memory is not read by the next one.
    rm -rf "$scratch/fontcache" && mkdir "$scratch/fontcache"
    printf 'an earlier document\n' > "$out/letters.indd"
    printf 'an earlier PDF\n' > "$out/letters.pdf"
    set +e
    message=$( (ulimit -v "$limit"; exec "$vsmerge" --plugins "$plugins" build --quiet --pdf "$out/letters.pdf" \
        "$source/examples/documents/letter.indd" "$source/examples/ddf/mailing.ddf" Mailing \
        "$scratch/data/addresses.csv" all "$out/letters.indd") 2>&1)
    status=$?
    set -e
    if [[ $status -eq 0 && $wanted != "$limit" ]]; then
        [[ $(head -c 5 "$out/letters.pdf") == %PDF- ]] || fail "limit ${limit} KB: exit 0 without a whole PDF"
        [[ -s $out/letters.indd && $(head -c 1 "$out/letters.indd") != a ]] || fail "limit ${limit} KB: exit 0 without the document"
        echo "limit ${limit} KB: the run fitted and wrote its outputs"
        continue
    fi
    [[ $status -eq 1 ]] || fail "limit ${limit} KB: exit status $status, not 1: $(tail -c 600 <<< "$message")"
    [[ -n $message ]] || fail "limit ${limit} KB: no message"
    now=$(cd "$out" && cat letters.indd letters.pdf)
    [[ $now == "$expected" ]] || fail "limit ${limit} KB: the earlier outputs changed: $(ls -A "$out")"
    left=$(cd "$out" && ls -A | grep -v -x -e letters.indd -e letters.pdf -e letters-report.txt || true)
    [[ -z $left ]] || fail "limit ${limit} KB: left beside the outputs: $left"
    left=$(ls -A "$scratch/tmp")
    [[ -z $left ]] || fail "limit ${limit} KB: left in the temporary folder: $left"
    left=$(cd "$scratch/data" && ls -A | grep -v '^addresses.csv$' || true)
    [[ -z $left ]] || fail "limit ${limit} KB: left beside the data file: $left"
    left=$(find "$scratch/config" "$scratch/app" -name '*.tmp')
    [[ -z $left ]] || fail "limit ${limit} KB: temporary files left: $left"
    echo "limit ${limit} KB: exit 1: $(tail -n 1 <<< "$message")"
done
echo "merge-memory-limits: ok"
