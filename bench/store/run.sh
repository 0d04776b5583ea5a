#!/usr/bin/env bash
# Loading, inserting and memory of the alarm store for 1,000, 10,000 and
# 100,000 alarms. BUILD_DIR names an optimised build with ORV_BUILD_BENCH=ON.
set -euo pipefail
BUILD_DIR=${BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build-bench}
exe="$BUILD_DIR/bench/store/bench_store"
if [ ! -x "$exe" ]; then
  echo "bench_store not built in $BUILD_DIR (configure with -DORV_BUILD_BENCH=ON)" >&2
  exit 1
fi
for n in 1000 10000 100000; do
  "$exe" "$n"
done
