#!/usr/bin/env bash
# The alarm list on screen with 100,000 rows: loading, the per-alarm path, the
# refresh and painting. Goal: a refresh with its repaint well inside the play
# timer's 500 ms, and a new alarm's own cost far below a millisecond, so that
# an alarm flood keeps the window responsive. Typing a filter text (while a
# column is sorted by the operator) matches the rows shown again at each key,
# erasing it every row of the list: either must keep typing smooth.
set -euo pipefail
BUILD_DIR=${BUILD_DIR:-build-bench}
BIN="$BUILD_DIR/bench/alarm_list_view/bench_alarm_list_view"
[ -x "$BIN" ] || { echo "bench_alarm_list_view not built in $BUILD_DIR"; exit 1; }
# On a display when there is one (Xvfb: xvfb-run -a bash run.sh), else offscreen.
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/orv-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
out=$("$BIN" "${BENCH_ROWS:-100000}")
echo "$out"
echo "$out" | awk '
  /^refresh with repaint \(worst/ { r = $(NF-1) }
  /^new alarm, own cost/ { a = $(NF-1) }
  /^refresh with repaint while sorted/ { u = $(NF-1) }
  /^filter per typed key with repaint \(worst/ { f = $(NF-1) }
  /^filter per erased key with repaint \(worst/ { g = $(NF-1) }
  /^key response during the flood/ { k = $(NF-1) }
  /^load of/ { l = $(NF-1) }
  /^first paint/ { p = $(NF-1) }
  END {
    printf "goal (refresh with repaint <= 150 ms): %s\n", (r <= 150) ? "met" : "NOT met"
    printf "goal (new alarm <= 200 us): %s\n", (a <= 200) ? "met" : "NOT met"
    printf "goal (refresh while sorted by the user <= 300 ms): %s\n", (u <= 300) ? "met" : "NOT met"
    printf "goal (filter per typed key with repaint <= 100 ms): %s\n", (f <= 100) ? "met" : "NOT met"
    printf "goal (filter per erased key with repaint <= 100 ms): %s\n", (g <= 100) ? "met" : "NOT met"
    printf "goal (key response during a 10,000/s flood, worst < 100 ms): %s\n", (k < 100) ? "met" : "NOT met"
    printf "list of %s rows loaded and painted in %.0f ms\n", ENVIRON["BENCH_ROWS"] ? ENVIRON["BENCH_ROWS"] : 100000, l + p
  }'
