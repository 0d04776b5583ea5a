#!/usr/bin/env bash
# The receiver's figures: throughput against a minimal reference receiver,
# reply latency, memory under a long flood, SIGKILL during floods, and a
# full disk. Goals are printed beside the figures; the script never fails
# the build, it reports. ONLY=throughput runs the first section alone.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench}
BIN=$BUILD_DIR/bin
LIB=$BUILD_DIR/lib/liborvane3.so
DIST=$ROOT/dist
FLOOD=${FLOOD:-20000}
KILL_ROUNDS=${KILL_ROUNDS:-10}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/orv-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

for f in "$BIN/OrvReceiver" "$BIN/orvsend" "$BIN/reference_receiver" "$BIN/alarm_store_dump" "$LIB"; do
  [ -e "$f" ] || { echo "bench/receiver: $f missing (build with -DORV_BUILD_BENCH=ON)"; exit 0; }
done

WORK=$(mktemp -d /tmp/orv-bench-XXXXXX)
PIDS=()
MOUNTS=()
cleanup() {
  for p in "${PIDS[@]:-}"; do [ -n "$p" ] && kill -9 "$p" 2>/dev/null; done
  wait 2>/dev/null
  for m in "${MOUNTS[@]:-}"; do [ -n "$m" ] && umount "$m" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT

. "$ROOT/bench/receiver_folder.sh"

stop_receiver() {
  kill -TERM "$1" 2>/dev/null
  for _ in $(seq 1 300); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
# User and system CPU time of a process so far, in clock ticks.
cpu_ticks() { awk '{print $14, $15}' "/proc/$1/stat"; }
# Microseconds of user and system time per line between two cpu_ticks.
per_line() {
  awk -v a="$1" -v b="$2" -v n="$FLOOD" -v hz="$(getconf CLK_TCK)" 'BEGIN {
    split(a, x, " "); split(b, y, " ");
    printf "user %.1f us/line, system %.1f us/line", (y[1] - x[1]) * 1e6 / hz / n, (y[2] - x[2]) * 1e6 / hz / n }'
}
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" | head -1; }
verdict() { if awk "BEGIN {exit !($1)}"; then echo PASS; else echo FAIL; fi; }

echo "== throughput: pipelined flood of $FLOOD alarm lines on one connection"
best_ref=0
best_orv=0
for round in ${ROUNDS:-1 2}; do
  port=$(free_port)
  mkdir -p "$WORK/ref$round"
  "$BIN/reference_receiver" "$port" "$WORK/ref$round" >/dev/null &
  PIDS+=("$!")
  refpid=$!
  sleep 0.3
  c0=$(cpu_ticks "$refpid")
  t=$("$BIN/orvsend" --port "$port" --connect-retry 5000 flood AS1 --count "$FLOOD" | field throughput)
  c1=$(cpu_ticks "$refpid")
  kill -9 "$refpid" 2>/dev/null; wait "$refpid" 2>/dev/null
  echo "reference round $round: $t lines/s ($(per_line "$c0" "$c1"))"
  best_ref=$(awk -v a="$best_ref" -v b="$t" 'BEGIN {print (b > a ? b : a)}')

  port=$(free_port)
  make_folder "$WORK/orv$round" "$port"
  start_receiver "$WORK/orv$round" || { echo "receiver did not start"; cat "$WORK/orv$round/stderr.txt"; exit 0; }
  c0=$(cpu_ticks "$RPID")
  out=$("$BIN/orvsend" --port "$port" --timeout 20000 flood AS1 --count "$FLOOD")
  c1=$(cpu_ticks "$RPID")
  t=$(echo "$out" | field throughput)
  echo "OrvReceiver round $round: $t lines/s ($(per_line "$c0" "$c1"); $(echo "$out" | head -1))"
  best_orv=$(awk -v a="$best_orv" -v b="$t" 'BEGIN {print (b > a ? b : a)}')
  stop_receiver "$RPID"
done
ratio=$(awk -v a="$best_orv" -v b="$best_ref" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')
echo "throughput: reference $best_ref lines/s, OrvReceiver $best_orv lines/s, ratio $ratio (goal >= 1.0): $(verdict "$ratio >= 1.0"); $(uptime | sed 's/.*\(load average\)/\1/')"
# ONLY=throughput stops here, to compare changes of the arrival path quickly.
[ "${ONLY:-}" = throughput ] && exit 0

echo "== latency: alarms one at a time"
port=$(free_port)
make_folder "$WORK/latency" "$port"
start_receiver "$WORK/latency"
"$BIN/orvsend" --port "$port" flood AS1 --count 200 --mode sequential >/dev/null  # warm-up
out=$("$BIN/orvsend" --port "$port" flood AS1 --count 2000 --mode sequential)
p50=$(echo "$out" | field p50)
p99=$(echo "$out" | field p99)
echo "$out" | tail -1
echo "latency: median $p50 ms (goal < 0.5): $(verdict "$p50 < 0.5"); p99 $p99 ms (goal < 2): $(verdict "$p99 < 2")"
stop_receiver "$RPID"

echo "== latency after a flood: $FLOOD alarms at MaxEvents 1,000, against a fresh receiver"
# Both receivers run side by side in this run, so that the machine's load
# weighs on both alike. Each answers 2,000 alarms one at a time; the flooded
# one after the flood and a calm second.
port_fresh=$(free_port)
make_folder "$WORK/fresh" "$port_fresh" 'MaxEvents=1000\r\n'
start_receiver "$WORK/fresh"
fresh_pid=$RPID
port_flooded=$(free_port)
make_folder "$WORK/flooded" "$port_flooded" 'MaxEvents=1000\r\n'
start_receiver "$WORK/flooded"
flooded_pid=$RPID
"$BIN/orvsend" --port "$port_flooded" --timeout 20000 flood AS1 --count "$FLOOD" >/dev/null
sleep 1
for p in "$port_fresh" "$port_flooded"; do
  "$BIN/orvsend" --port "$p" flood AS1 --count 200 --mode sequential >/dev/null  # warm-up
done
fresh=$("$BIN/orvsend" --port "$port_fresh" flood AS1 --count 2000 --mode sequential | tail -1)
flooded=$("$BIN/orvsend" --port "$port_flooded" flood AS1 --count 2000 --mode sequential | tail -1)
f50=$(echo "$fresh" | field p50)
d50=$(echo "$flooded" | field p50)
d99=$(echo "$flooded" | field p99)
echo "fresh receiver:   $fresh"
echo "after the flood:  $flooded"
ratio=$(awk -v a="$d50" -v b="$f50" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')
echo "latency after a flood: median $d50 ms = $ratio x the fresh receiver's $f50 ms (goal <= 1.5): $(verdict "$ratio <= 1.5"); p99 $d99 ms (goal < 1): $(verdict "$d99 < 1")"
stop_receiver "$fresh_pid"
stop_receiver "$flooded_pid"

echo "== start-up with 100,000 stored alarms (MaxEvents 100,000)"
port=$(free_port)
make_folder "$WORK/startup" "$port" 'MaxEvents=100000\r\n'
start_receiver "$WORK/startup"
for _ in $(seq 1 10); do
  "$BIN/orvsend" --port "$port" --timeout 20000 flood AS1 --count 10000 >/dev/null
done
stop_receiver "$RPID"
stored=$(ls "$WORK/startup/Alarms" | grep -c '\.alm$')
sync
# The day's log already holds the first start's line (and a line per
# alarm): only what is written after its present end is searched, so that
# the waiting costs the machine next to nothing. A log of a later day (after
# midnight) is searched whole.
log=$(ls "$WORK/startup"/LogFiles/*.Log | tail -1)
offset=$(stat -c %s "$log")
new_log_text() {
  tail -c +$((offset + 1)) "$log"
  for f in "$WORK/startup"/LogFiles/*.Log; do [[ "$f" > "$log" ]] && cat "$f"; done
  return 0
}
t0=$(date +%s%N)
ORV_PROGRAM_FOLDER="$WORK/startup" "$BIN/OrvReceiver" /AllowMultipleInstances >>"$WORK/startup/stderr.txt" 2>&1 &
RPID=$!
PIDS+=("$RPID")
for _ in $(seq 1 6000); do
  new_log_text | grep -aqF "$STARTED_TEXT" && break
  sleep 0.005
done
t1=$(date +%s%N)
cpu=$(awk -v hz="$(getconf CLK_TCK)" '{print int(($14 + $15) * 1000 / hz)}' "/proc/$RPID/stat" 2>/dev/null)
ms=$(( (t1 - t0) / 1000000 ))
echo "start-up with $stored stored alarms, to the end of the start-up sequence: $ms ms, $cpu ms processor time (user + system) (goal < 1000 on an idle machine): $(verdict "$ms < 1000"); $(uptime)"
stop_receiver "$RPID"
rm -rf "$WORK/startup"

echo "== memory: 100,000 alarms with MaxEvents 1,000"
port=$(free_port)
make_folder "$WORK/memory" "$port" 'MaxEvents=1000\r\n'
start_receiver "$WORK/memory"
"$BIN/orvsend" --port "$port" --timeout 20000 flood AS1 --count 10000 >/dev/null
rss10=$(rss_kb "$RPID")
for _ in $(seq 1 9); do
  "$BIN/orvsend" --port "$port" --timeout 20000 flood AS1 --count 10000 >/dev/null
done
rss100=$(rss_kb "$RPID")
files=$(ls "$WORK/memory/Alarms" | grep -c '\.alm$')
growth=$(awk -v a="$rss10" -v b="$rss100" 'BEGIN {printf "%.3f", b / a}')
echo "memory: RSS after 10,000 alarms $rss10 kB, after 100,000 $rss100 kB, ratio $growth (goal <= 1.10): $(verdict "$growth <= 1.10"); alarm files right after the floods $files"
# The files of the alarms pushed out wait for a calm line; then they go.
start=$(date +%s.%N)
for _ in $(seq 1 600); do
  files=$(ls "$WORK/memory/Alarms" | grep -c '\.alm$')
  [ "$files" -le 1000 ] && break
  sleep 0.1
done
echo "pushed-out files deleted once the line was calm: $files left after $(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN {printf "%.1f", e - s}') s (goal 1000): $(verdict "$files == 1000")"
stop_receiver "$RPID"

echo "== SIGKILL during floods ($KILL_ROUNDS rounds)"
total_positive=0
total_missing=0
for round in $(seq 1 "$KILL_ROUNDS"); do
  port=$(free_port)
  dir="$WORK/kill$round"
  make_folder "$dir" "$port" 'MaxEvents=1000000\r\n'
  start_receiver "$dir" || { echo "round $round: receiver did not start"; continue; }
  "$BIN/orvsend" --port "$port" --timeout 3000 flood "K$round" --count 20000 >"$dir/flood.txt" &
  floodpid=$!
  sleep "$(awk -v r="$RANDOM" 'BEGIN {printf "%.2f", 0.2 + (r % 150) / 100}')"
  kill -9 "$RPID" 2>/dev/null; wait "$RPID" 2>/dev/null
  wait "$floodpid"
  positive=$(field positive < "$dir/flood.txt")
  start_receiver "$dir" || { echo "round $round: receiver did not restart"; continue; }
  # Replies come in order: the first $positive lines were confirmed.
  stored=$("$BIN/alarm_store_dump" "$dir/Alarms" |
    awk -F'\t' -v s="K$round" -v n="$positive" '$1 == s { split($2, w, " "); if (w[2] + 0 <= n) seen[w[2]] = 1 }
      END { c = 0; for (k in seen) c++; print c }')
  missing=$((positive - stored))
  echo "round $round: positive replies $positive, of them in the store after restart $stored, missing $missing"
  total_positive=$((total_positive + positive))
  total_missing=$((total_missing + missing))
  stop_receiver "$RPID"
  rm -rf "$dir"
done
echo "SIGKILL: $total_positive positively answered alarms, $total_missing missing after restart (goal 0): $(verdict "$total_missing == 0")"

echo "== full disk"
disk="$WORK/disk"
mkdir -p "$disk"
if mount -t tmpfs -o size=8m tmpfs "$disk" 2>/dev/null; then
  MOUNTS+=("$disk")
  port=$(free_port)
  make_folder "$disk" "$port"
  rm -rf "$disk/Sounds"
  start_receiver "$disk"
  # Fill what is left.
  dd if=/dev/zero of="$disk/filler" bs=64k 2>/dev/null
  out=$("$BIN/orvsend" --port "$port" --timeout 20000 flood FULL --count 500)
  alive=$(kill -0 "$RPID" 2>/dev/null && echo yes || echo no)
  before=$(ls "$disk/Alarms" | grep -c '\.alm$')
  rm -f "$disk/filler"
  out2=$("$BIN/orvsend" --port "$port" --timeout 20000 flood BACK --count 20)
  after=$("$BIN/alarm_store_dump" "$disk/Alarms" | grep -c '^BACK')
  echo "full disk: $(echo "$out" | head -1); receiver alive: $alive; files written while full: $before"
  echo "space back: $(echo "$out2" | head -1); files of the new alarms: $after/20"
  echo "full disk: $(verdict "\"$alive\" == \"yes\" && $(echo "$out" | field positive) == 500 && $after == 20")"
  stop_receiver "$RPID"
  umount "$disk" 2>/dev/null
  MOUNTS=()
else
  echo "full disk: skipped (cannot mount a tmpfs here)"
fi
