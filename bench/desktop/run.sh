#!/usr/bin/env bash
# The receiver on an X display (Xvfb with openbox) under load:
#  - key response: Alt+F4 to the close question while 10,000 alarms a second
#    arrive (goal under 100 ms), answered No each time; timed in one process
#    by key_probe where it is built, else by xdotool (its own start counts);
#  - popups: a popup per alarm, 500 alarms at 100 a second, each reply timed
#    (goal p99 under 20 ms, every alarm answered positively), the first and
#    the second half compared (a popup must not cost more because others are
#    open);
#  - cost per popup: the processor time of the receiver, the X server and
#    the window manager per popup, 20 popups opened slowly with about 0, 100
#    and 200 open (from /proc, so that the machine's load hardly matters).
# Needs Xvfb, openbox and xdotool; reports and never fails the build.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build-bench}
BIN=$BUILD_DIR/bin
LIB=$BUILD_DIR/lib/liborvane3.so
DIST=$ROOT/dist
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/orv-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "bench/desktop: $tool missing, skipped"; exit 0; }
done
for f in "$BIN/OrvReceiver" "$BIN/orvsend" "$LIB"; do
  [ -e "$f" ] || { echo "bench/desktop: $f missing"; exit 0; }
done

WORK=$(mktemp -d /tmp/orv-desktop-XXXXXX)
PIDS=()
cleanup() {
  for p in "${PIDS[@]:-}"; do [ -n "$p" ] && kill -9 "$p" 2>/dev/null; done
  wait 2>/dev/null
  # A killed server leaves its lock and socket behind.
  [ -n "$display" ] && rm -f "/tmp/.X${display#:}-lock" "/tmp/.X11-unix/X${display#:}"
  rm -rf "$WORK"
}
display=""
trap cleanup EXIT

for n in $(seq 91 120); do
  # Taken while the server named in its lock file lives; what a killed
  # server left behind is not.
  if [ -e "/tmp/.X$n-lock" ] && kill -0 "$(tr -d ' ' <"/tmp/.X$n-lock")" 2>/dev/null; then
    continue
  fi
  rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n" 2>/dev/null
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  XPID=$!
  PIDS+=("$!")
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  display=":$n"
  break
done
[ -n "$display" ] || { echo "bench/desktop: no free display"; exit 0; }
export DISPLAY=$display
openbox >/dev/null 2>&1 &
WMPID=$!
PIDS+=("$!")
sleep 1

TITLE="Orvane - Larmmottagare"
. "$ROOT/bench/receiver_folder.sh"

now_ms() { date +%s%3N; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" | head -1; }

echo "== load: $(uptime)"

echo "== key response: Alt+F4 to the close question during a 10,000 alarms/s flood"
port=$(free_port)
make_folder "$WORK/keys" "$port" 'MaxEvents=1000\r\nEventRestore=0\r\n'
start_receiver "$WORK/keys" || { echo "receiver did not start"; exit 0; }
main=""
for _ in $(seq 1 100); do
  main=$(xdotool search --onlyvisible --name " - Version " 2>/dev/null | head -1)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || { echo "main window not found"; exit 0; }
"$BIN/orvsend" --port "$port" --timeout 20000 flood AS1 --count 100000 --rate 10000 >"$WORK/flood.txt" &
floodpid=$!
sleep 1.5
delays=()
missed=0
for round in 1 2 3 4 5; do
  xdotool windowactivate --sync "$main" 2>/dev/null
  box=""
  if [ -x "$BIN/key_probe" ]; then
    # The press and the wait in one process: the time is the receiver's
    # and the window system's alone.
    out=$("$BIN/key_probe" "$TITLE")
    box=${out#* }
    ms=${out%% *}
    ms=${ms%.*}
  else
    t0=$(now_ms)
    xdotool key --window "$main" alt+F4
    for _ in $(seq 1 3000); do
      box=$(xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null | head -1)
      [ -n "$box" ] && break
      sleep 0.005
    done
    ms=$(($(now_ms) - t0))
  fi
  if [ -z "$box" ]; then
    echo "round $round: no close question within 15 s"
    missed=$((missed + 1))
    continue
  fi
  delays+=("$ms")
  echo "round $round: close question after $ms ms"
  # The default answer, No, pressed as a keyboard would: an event sent to
  # the box's window is not always taken.
  xdotool windowactivate --sync "$box" 2>/dev/null
  xdotool key Escape
  for _ in $(seq 1 400); do
    [ -z "$(xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null)" ] && break
    sleep 0.01
  done
  sleep 0.4
done
wait "$floodpid"
echo "flood: $(head -1 "$WORK/flood.txt"); $(sed -n 2p "$WORK/flood.txt")"
worst=$(printf '%s\n' "${delays[@]:-0}" | sort -n | tail -1)
echo "key response during the flood: worst $worst ms over ${#delays[@]} presses, $missed without the box (goal < 100 ms$([ -x "$BIN/key_probe" ] || echo ", xdotool's own start included")): $([ "$missed" -eq 0 ] && [ "${worst:-99999}" -lt 100 ] && echo met || echo NOT met)"
alive=$(kill -0 "$RPID" 2>/dev/null && echo yes || echo no)
echo "receiver still running after answering No: $alive"
kill -TERM "$RPID" 2>/dev/null; sleep 1; kill -9 "$RPID" 2>/dev/null

echo "== popups: a popup per alarm, 500 alarms at 100 a second"
port=$(free_port)
make_folder "$WORK/popups" "$port" 'ViewPopupForm=1\r\nEventRestore=0\r\n'
start_receiver "$WORK/popups" || { echo "receiver did not start"; exit 0; }
first=$("$BIN/orvsend" --port "$port" --timeout 20000 flood AS1 --count 250 --rate 100)
second=$("$BIN/orvsend" --port "$port" --timeout 20000 flood AS1 --count 250 --rate 100)
echo "popups 1-250:   $(echo "$first" | head -1); $(echo "$first" | tail -1)"
echo "popups 251-500: $(echo "$second" | head -1); $(echo "$second" | tail -1)"
open=$(xdotool search --onlyvisible --name "Orvane" 2>/dev/null | wc -l)
echo "windows of the receiver on screen: $open"
# Judged on the worse half: with the default MaxOpenPopupForms (200) the
# windows open during the first half, and the second mostly queues them.
p99a=$(echo "$first" | tail -1 | field p99)
p99b=$(echo "$second" | tail -1 | field p99)
p99=$(awk -v a="$p99a" -v b="$p99b" 'BEGIN {print (a > b ? a : b)}')
pos=$(( $(echo "$first" | head -1 | field positive) + $(echo "$second" | head -1 | field positive) ))
echo "popups: reply p99 of the worse half $p99 ms (goal < 20), positive $pos/500: $(awk -v p="$p99" -v n="$pos" 'BEGIN {print (p < 20 && n == 500) ? "met" : "NOT met"}')"
kill -TERM "$RPID" 2>/dev/null; sleep 1; kill -9 "$RPID" 2>/dev/null

echo "== cost per popup with about 0, 100 and 200 open (processor ms per popup)"
port=$(free_port)
make_folder "$WORK/cost" "$port" 'ViewPopupForm=1\r\nEventRestore=0\r\nMaxOpenPopupForms=300\r\n'
start_receiver "$WORK/cost" || { echo "receiver did not start"; exit 0; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
ticks=$(getconf CLK_TCK)
open=0
for target in 0 100 200; do
  if [ "$target" -gt "$open" ]; then
    "$BIN/orvsend" --port "$port" --timeout 20000 flood AS1 --count $((target - open)) --rate 50 >/dev/null
    open=$target
    sleep 3
  fi
  r0=$(cpu_ticks "$RPID"); x0=$(cpu_ticks "$XPID"); w0=$(cpu_ticks "$WMPID")
  "$BIN/orvsend" --port "$port" --timeout 20000 flood AS1 --count 20 --rate 10 >/dev/null
  sleep 2
  r1=$(cpu_ticks "$RPID"); x1=$(cpu_ticks "$XPID"); w1=$(cpu_ticks "$WMPID")
  open=$((open + 20))
  awk -v o="$target" -v r=$((r1 - r0)) -v x=$((x1 - x0)) -v w=$((w1 - w0)) -v t="$ticks" \
    'BEGIN {printf "with %d open: receiver %.1f, X server %.1f, window manager %.1f\n", o, 1000*r/t/20, 1000*x/t/20, 1000*w/t/20}'
done
kill -TERM "$RPID" 2>/dev/null; sleep 1; kill -9 "$RPID" 2>/dev/null
