#!/usr/bin/env bash
# Shows an HTTP record source at work:
#
#   tools/http-demo.sh [BUILD [WORKDIR]]
#
# starts the local record service (tools/http-record-service.py) on a free port of 127.0.0.1 with the shops of
# examples/data/shops.csv, writes the example's REQ fragments (examples/http) with the service's address into the
# REQ folder of a roaming folder in WORKDIR, prints records of the example definition "Shops"
# (examples/ddf/shops-http.ddf) through ddftool's data road (Lumenfield, Nettick and Ostrevin), and stops the
# service again. Everything it writes lies in WORKDIR (default: BUILD/demo-http; BUILD defaults to build).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=${2:-$build/demo-http}

rm -rf "$work"
mkdir -p "$work/roaming/Talvern/HTTP" "$work/app"

python3 "$root/tools/http-record-service.py" --csv "$root/examples/data/shops.csv" --key-field Shop \
    --port-file "$work/port" 2> "$work/service.log" &
service=$!
stop_service() {
    kill "$service" 2> /dev/null || true
    wait "$service" 2> /dev/null || true
}
trap stop_service EXIT

for _ in $(seq 1 100); do
    [[ -s "$work/port" ]] && break
    if ! kill -0 "$service" 2> /dev/null; then
        cat "$work/service.log" >&2
        echo "http-demo: the record service did not start" >&2
        exit 1
    fi
    sleep 0.1
done
[[ -s "$work/port" ]] || { echo "http-demo: the record service did not report its port" >&2; exit 1; }
port=$(< "$work/port")
echo "http-demo: record service on http://127.0.0.1:$port"

for fragment in "$root"/examples/http/*.req; do
    sed "s|@SERVICE@|http://127.0.0.1:$port|g" "$fragment" > "$work/roaming/Talvern/HTTP/$(basename "$fragment" .req)"
done

XDG_CONFIG_HOME="$work/roaming" VELDSPINNER_APP_DIR="$work/app" \
    "$build/bin/ddftool" --plugins "$build/plugins" data "$root/examples/ddf/shops-http.ddf" Shops \
    --key "Ash & Oak" --key "Corner #7" --key "Eve@Home" --record 3 --key "Nobody"
