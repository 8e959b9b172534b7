#!/usr/bin/env bash
# pdftools starts with the host's base library and qpdf, not the whole host: the host library and what it alone
# needs (poppler, libtiff, the line breaker) would cost every run their loading and relocation. The kit's text
# module (pango, cairo, fontconfig) is loaded when a text is stamped, not before; without it stamping fails and
# writes nothing.
#   loaded-libraries.sh PDFTOOLS PDFSAMPLE STAMPJSON SCRATCH
set -euo pipefail
pdftools=$1
pdfsample=$2
stamp=$3
scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch/alone"
trap 'rm -rf "$scratch"' EXIT

fail() { echo "loaded-libraries: $*" >&2; exit 1; }
first() { grep "$1" <<< "$2" | head -1 | xargs; }

# What the dynamic loader maps at start, without running the program (as ldd lists it).
loaded=$(LD_TRACE_LOADED_OBJECTS=1 "$pdftools")
grep -q 'libvhost_base\.so' <<< "$loaded" || fail "the host's base library is not loaded: $loaded"
grep -q 'libqpdf\.so' <<< "$loaded" || fail "qpdf is not loaded: $loaded"
for library in 'libvhost\.so' 'libpoppler' 'libtiff' 'libunibreak' 'libpango' 'libcairo' 'libfontconfig'; do
  if grep -q "$library" <<< "$loaded"; then fail "$(first "$library" "$loaded") is loaded at start"; fi
done

# What a run loads: counting pages loads no text library; stamping loads the module and pango.
"$pdfsample" pages "$scratch/doc.pdf" 2 > /dev/null
run=$(LD_DEBUG=files "$pdftools" pages "$scratch/doc.pdf" 2>&1)
if grep -q 'libpdfkit_text\|libpango' <<< "$run"; then fail "counting pages loads $(first 'libpdfkit_text\|libpango' "$run")"; fi
run=$(LD_DEBUG=files "$pdftools" stamp "$scratch/doc.pdf" "$stamp" -o "$scratch/stamped.pdf" 2>&1)
grep -q 'stamped' <<< "$run" || fail "stamping failed: $(grep -v '^ *[0-9]*:' <<< "$run")"
grep -q 'libpdfkit_text\.so' <<< "$run" || fail "stamping did not load the text module"
grep -q 'libpango' <<< "$run" || fail "stamping did not load pango"

# The module is looked for beside the host's base library: a base library alone in a folder (found first
# through LD_LIBRARY_PATH) has none beside it.
cp "$(dirname "$(first 'libvhost_base\.so' "$loaded" | awk '{print $3}')")/libvhost_base.so" "$scratch/alone/"
set +e
message=$(LD_LIBRARY_PATH="$scratch/alone" "$pdftools" stamp "$scratch/doc.pdf" "$stamp" -o "$scratch/alone.pdf" 2>&1)
status=$?
set -e
[[ $status -eq 1 ]] || fail "stamping without the module exited with $status, not 1: $message"
grep -q 'status -6638' <<< "$message" || fail "not the status of a stamp that cannot be written: $message"
[[ ! -e "$scratch/alone.pdf" ]] || fail "stamping without the module wrote its output"
