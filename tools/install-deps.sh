#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: apt is asked only when a package is
# missing, so a machine that has everything builds without touching the network.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libzint-dev
  libqrencode-dev libdmtx-dev
  python3-fonttools fontconfig
  libzxing-dev ghostscript
  libsqlite3-dev
  libsecret-1-dev
  libcurl4-openssl-dev libssl-dev rapidjson-dev
  libminizip-dev        # ZIP archives of job files (platform/zip)
  duktape-dev           # the script engine's source, built by host/CMakeLists.txt
  libqpdf-dev libcairo2-dev libpango1.0-dev libfontconfig-dev fonts-dejavu-core
  libharfbuzz-dev libfreetype-dev libunibreak-dev  # the text composer
  fonts-liberation2 fonts-urw-base35               # metric-compatible families for the fonts documents name
  libtiff-dev                                      # TIFF pictures of the renderer
  qpdf poppler-utils unzip
  python3-zxing-cpp     # the showcase's oracle test decodes its symbols with it
  libpoppler-glib-dev libpoppler-cpp-dev libjpeg-dev libtiff-dev  # placed pictures and PDF pages
  clang libclang-rt-dev lld  # the sanitizer and fuzz build (make test SANITIZE=1, make fuzz), linked by lld
  ccache                 # builds again compile only what changed
  libtinyxml2-dev        # the job state and response files of an outside controller (driver)
  libcups2-dev           # printers and spooling (platform/os)
  libxml2-utils jq       # oracles: xmllint checks the state file, jq the status record
  python3-lxml           # oracle: the PPML test compositor reads job files with it
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
