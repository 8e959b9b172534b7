#!/usr/bin/env bash
# pdftools extract -o writes its output whole or not at all: with the file size limited below the data's size,
# the write fails, the old output is left byte for byte and no temporary file stays beside it.
#   extract-output.sh PDFTOOLS PDFSAMPLE SCRATCH
set -euo pipefail
pdftools=$1
pdfsample=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/out"
trap 'rm -rf "$scratch"' EXIT

fail() { echo "extract-output: $*" >&2; exit 1; }

"$pdfsample" pages "$scratch/doc.pdf" 1 > /dev/null
# About 300 KB of text, so that the written file passes the limit.
od -An -tx1 -N 100000 /dev/urandom > "$scratch/data.txt"
"$pdftools" attach "$scratch/doc.pdf" DATA "$scratch/data.txt" > /dev/null

# Whole when nothing stops it.
"$pdftools" extract "$scratch/doc.pdf" DATA -o "$scratch/out/data.txt"
cmp -s "$scratch/data.txt" "$scratch/out/data.txt" || fail "the extracted data differs from the attached data"

# Limited to 100 KB a file: the write fails (EFBIG, the signal ignored) and the old output stays.
printf 'the old output\n' > "$scratch/out/data.txt"
set +e
message=$( (ulimit -f 100; trap '' XFSZ; exec "$pdftools" extract "$scratch/doc.pdf" DATA -o "$scratch/out/data.txt") 2>&1)
status=$?
set -e
[[ $status -eq 1 ]] || fail "exit status $status, not 1: $message"
[[ $message == *"cannot write"* ]] || fail "no message: $message"
[[ $(cat "$scratch/out/data.txt") == "the old output" ]] || fail "the old output was changed: $(head -c 80 "$scratch/out/data.txt")"
left=$(ls -A "$scratch/out")
[[ $left == "data.txt" ]] || fail "left behind: $left"
echo "extract-output: ok"
