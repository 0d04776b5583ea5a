#!/usr/bin/env bash
# Queue throughput of liborvane3, on objects of this run only (ORVANE3_PREFIX),
# never on a real installation's segment. Goal: at least 1,000,000
# uncontended sets per second.
set -euo pipefail
BUILD_DIR=${BUILD_DIR:-build-bench}
BIN="$BUILD_DIR/bench/sharedstate/bench_sharedstate"
[ -x "$BIN" ] || { echo "bench_sharedstate not built in $BUILD_DIR"; exit 1; }
prefix="orvbench$$-"
cleanup() { rm -f "/dev/shm/${prefix}"*; }
trap cleanup EXIT
out=$(ORVANE3_PREFIX="$prefix" "$BIN" "${BENCH_OPS:-2000000}")
echo "$out"
echo "$out" | awk '
  /^syslog set, 1 process / { s = $(NF-1) }
  /^command set, 1 process / { c = $(NF-1) }
  /^heap growth/ { h = $(NF-1) }
  END {
    printf "goal (>= 1000000 uncontended sets/s): %s\n", (s >= 1000000 && c >= 1000000) ? "met" : "NOT met"
    printf "no allocation in the exports: %s\n", (h == 0) ? "met" : "NOT met"
  }'
