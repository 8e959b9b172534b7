#!/usr/bin/env bash
# pdftools loads the host's base library and the PDF kit's libraries, not the whole host: the host library and
# what it alone needs (poppler, libtiff, the line breaker) would cost every run their loading and relocation.
#   loaded-libraries.sh PDFTOOLS
set -euo pipefail
pdftools=$1

fail() { echo "loaded-libraries: $*" >&2; exit 1; }

# What the dynamic loader maps for the program, without running it (as ldd lists it).
loaded=$(LD_TRACE_LOADED_OBJECTS=1 "$pdftools")
grep -q 'libvhost_base\.so' <<< "$loaded" || fail "the host's base library is not loaded: $loaded"
grep -q 'libqpdf\.so' <<< "$loaded" || fail "qpdf is not loaded: $loaded"
for library in 'libvhost\.so' 'libpoppler' 'libtiff' 'libunibreak'; do
  if grep -q "$library" <<< "$loaded"; then fail "$(grep "$library" <<< "$loaded" | head -1 | xargs) is loaded"; fi
done
# And the program still runs.
"$pdftools" --version | grep -q '^pdftools ' || fail "pdftools --version prints no version"
