#!/usr/bin/env bash
# Start-up with 100,000 stored alarms (MaxEvents 100,000), alone and
# repeated: the wall time from the start to the end of the start-up
# sequence, and the processor time (user + system) the receiver had used by
# then and once it has painted and gone idle. The stored alarms are made
# once and kept in SEED (default /tmp/orv-startup-seed-<user>) for later runs;
# delete the folder to make them again. LIST_COLUMNS sets the list's
# columns (the settings key "Columns") for the runs; LIST_COLUMNS=template
# takes those of the settings template a new installation starts from;
# unset, the list has none and no cell is filled at all.
#   RUNS=5 bench/receiver/startup.sh
#   RUNS=5 LIST_COLUMNS=template bench/receiver/startup.sh
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench}
BIN=$BUILD_DIR/bin
LIB=$BUILD_DIR/lib/liborvane3.so
DIST=$ROOT/dist
RUNS=${RUNS:-5}
STORED=${STORED:-100000}
SEED=${SEED:-/tmp/orv-startup-seed-$(id -u)}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/orv-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

for f in "$BIN/OrvReceiver" "$BIN/orvsend" "$LIB"; do
  [ -e "$f" ] || { echo "bench/receiver: $f missing (build with -DORV_BUILD_BENCH=ON)"; exit 0; }
done

PIDS=()
cleanup() {
  for p in "${PIDS[@]:-}"; do [ -n "$p" ] && kill -9 "$p" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

. "$ROOT/bench/receiver_folder.sh"

stop_receiver() {
  kill -TERM "$1" 2>/dev/null
  for _ in $(seq 1 300); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# utime + stime of a process, in milliseconds.
cpu_ms() {
  awk -v hz="$(getconf CLK_TCK)" '{print int(($14 + $15) * 1000 / hz)}' "/proc/$1/stat" 2>/dev/null
}

if [ ! -d "$SEED/Alarms" ]; then
  echo "making $STORED stored alarms in $SEED"
  rm -rf "$SEED"
  port=$(free_port)
  make_folder "$SEED" "$port" "MaxEvents=$STORED\\r\\n"
  start_receiver "$SEED" || { echo "receiver did not start"; exit 1; }
  left=$STORED
  while [ "$left" -gt 0 ]; do
    n=$((left < 10000 ? left : 10000))
    "$BIN/orvsend" --port "$port" --timeout 20000 flood AS1 --count "$n" >/dev/null
    left=$((left - n))
  done
  stop_receiver "$RPID"
fi
# The program and library of this build, the settings of the seed.
cp "$LIB" "$SEED/"
LIST_COLUMNS=${LIST_COLUMNS:-}
if [ "$LIST_COLUMNS" = template ]; then
  LIST_COLUMNS=$(grep -a '^Columns=' "$DIST/Templates/OrvReceiver.oni" | head -1 | cut -d= -f2- | tr -d '\r')
fi
sed -i '/^Columns=/d' "$SEED/OrvReceiver.INI"
if [ -n "$LIST_COLUMNS" ]; then
  sed -i "s/^\[General\]\r\?\$/&\nColumns=$LIST_COLUMNS\r/" "$SEED/OrvReceiver.INI"
fi
stored=$(ls "$SEED/Alarms" | grep -c '\.alm$')
sync

# The day's log from offset on, and the logs of later days (named by date).
new_log_text() {
  tail -c +$((offset + 1)) "$log"
  for f in "$SEED"/LogFiles/*.Log; do [[ "$f" > "$log" ]] && cat "$f"; done
  return 0
}

echo "$(uptime)"
echo "columns: ${LIST_COLUMNS:-(none)}"
for run in $(seq 1 "$RUNS"); do
  # Only the log's new bytes are searched, so that the waiting costs the
  # machine next to nothing.
  log=$(ls "$SEED"/LogFiles/*.Log | tail -1)
  offset=$(stat -c %s "$log")
  t0=$(date +%s%N)
  ORV_PROGRAM_FOLDER="$SEED" "$BIN/OrvReceiver" /AllowMultipleInstances >>"$SEED/stderr.txt" 2>&1 &
  RPID=$!
  PIDS+=("$RPID")
  done_cpu=""
  for _ in $(seq 1 6000); do
    if new_log_text | grep -aqF "$STARTED_TEXT"; then
      done_cpu=$(cpu_ms "$RPID")
      break
    fi
    sleep 0.005
  done
  t1=$(date +%s%N)
  # Idle: no processor time used for 300 ms.
  last=-1
  for _ in $(seq 1 100); do
    now=$(cpu_ms "$RPID")
    [ "$now" = "$last" ] && break
    last=$now
    sleep 0.3
  done
  echo "run $run: $stored stored alarms, start-up sequence $(((t1 - t0) / 1000000)) ms wall," \
    "$done_cpu ms cpu by then, $last ms cpu when idle"
  stop_receiver "$RPID"
done
