#!/usr/bin/env bash
# orvlog over generated days of journal: the time of --stats and of --csv for
# one day at the usual load and at 10 and 100 times that. BUILD_DIR names a
# build with orvlog (build-bench, or the plain build).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-$root/build-bench}
exe="$BUILD_DIR/bin/orvlog"
if [ ! -x "$exe" ]; then
  echo "orvlog not built in $BUILD_DIR" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/dist/Orvane_Texts.* "$work/"
for scale in 1 10 100; do
  rm -rf "$work/LogFiles"
  python3 "$here/generate_day.py" "$work" 20261216 --scale "$scale"
  lines=$(wc -l < "$work/LogFiles/20261216.Log")
  for mode in --stats --csv; do
    start=$EPOCHREALTIME
    "$exe" --folder "$work/LogFiles" $mode > /dev/null
    end=$EPOCHREALTIME
    awk -v m="$mode" -v s="$scale" -v n="$lines" -v a="$start" -v b="$end" \
      'BEGIN { printf "orvlog %-7s scale %3s: %7d lines in %.3f s\n", m, s, n, b - a }'
  done
done
