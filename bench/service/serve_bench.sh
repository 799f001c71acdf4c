#!/bin/sh
# The label service under load: wrk against POST /v1/render with one price label as PNG and
# with 30 address labels as one PDF, 64 connections for 30 seconds each (SERVE_BENCH_SECONDS),
# giving requests per second, latency percentiles, errors and the service's peak memory; beside
# it the command-line export of the same labels, run once each.
#   bench/service/serve_bench.sh build/bench/src/app/strellis
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
strellis=${1:-$source/build/bench/src/app/strellis}
seconds=${SERVE_BENCH_SECONDS:-30}
port=${SERVE_BENCH_PORT:-18093}
command -v wrk > /dev/null || { echo "serve_bench: wrk is not installed (Debian package wrk)"; exit 1; }
[ -x "$strellis" ] || { echo "serve_bench: no strellis program at $strellis"; exit 1; }

work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2> /dev/null; rm -rf "$work"; }
trap cleanup EXIT INT TERM
mkdir -p "$work/templates" "$work/data"
cp "$source/examples/price-labels.kzt7" "$source/examples/address-labels.kzt7" "$work/templates/"

XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/data" "$strellis" serve \
    --templates "$work/templates" --listen "127.0.0.1:$port" > "$work/serve.log" 2>&1 &
pid=$!
i=0
until curl -sf "http://127.0.0.1:$port/v1/health" > /dev/null; do
    i=$((i + 1)); [ $i -gt 100 ] && { echo "serve_bench: the service did not start"; cat "$work/serve.log"; exit 1; }
    sleep 0.1
done

price='{"template": "price-labels", "format": "png", "options": {"dpi": 300}, "records": [{"Product": "Tea", "Price": "3.49", "EAN": "4006381333931"}]}'
addresses=$(python3 -c 'import json; print(json.dumps({"template": "address-labels", "format": "pdf", "records": [{"Name": "Customer %d" % i, "Street": "%d Harbour Road" % i, "City": "Portsmouth", "Country": "UK"} for i in range(30)]}))')

# A wrk script posting `body` and printing the percentiles and the errors of every kind.
script() {
    cat > "$work/$1.lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.body = [==[$2]==]
done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("  p50 %.1f ms, p99 %.1f ms, errors %d (non-2xx %d)\n",
    latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    e.connect + e.read + e.write + e.timeout + e.status, e.status))
end
LUA
}
script png "$price"
script pdf "$addresses"

for kind in png pdf; do
    echo "POST /v1/render, $kind ($( [ $kind = png ] && echo 'one price label at 300 dpi' || echo '30 address labels' )), 64 connections, ${seconds} s:"
    wrk -t2 -c64 -d"${seconds}s" --timeout 30s -s "$work/$kind.lua" "http://127.0.0.1:$port/v1/render" \
        | grep -E "Requests/sec|Transfer/sec|p50|Socket errors|Non-2xx"
done
echo "service peak memory: $(grep VmHWM /proc/$pid/status | awk '{print $2 / 1024 " MiB"}')"

# The same labels through the command line, one run each.
printf 'Product,Price,EAN\nTea,3.49,4006381333931\n' > "$work/price.csv"
python3 -c 'print("Name,Street,City,Country"); [print("Customer %d,%d Harbour Road,Portsmouth,UK" % (i, i)) for i in range(30)]' > "$work/addresses.csv"
mkdir -p "$work/out"
for run in "price-labels.kzt7 --format png --dpi 300 --data $work/price.csv" \
           "address-labels.kzt7 --format pdf --mode all --data $work/addresses.csv"; do
    set -- $run
    /usr/bin/time -f "  %e s elapsed, %M KiB peak" -o "$work/time" \
        env XDG_DATA_HOME="$work/data" "$strellis" export "$work/templates/$@" -o "$work/out" > /dev/null
    echo "strellis export $1 $2 $3: $(cat "$work/time")"
done
