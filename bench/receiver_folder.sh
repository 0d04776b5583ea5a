# Program folders and receivers for the benches' scripts; sourced after
# DIST, LIB, BIN and the PIDS array (killed at the end) are set.

STARTED_TEXT=$(grep -a '^10011=' "$DIST/Orvane_Texts.044" | head -1 | cut -d= -f2- | tr -d '\r')

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# make_folder DIR PORT [EXTRA_GENERAL_LINES]
make_folder() {
  mkdir -p "$1"
  cp -r "$DIST/." "$1/"
  cp "$LIB" "$1/"
  printf '[General]\r\nLanguage=044\r\n%b[TCPIP]\r\nSocketMode=0\r\nPort=%s\r\n' "${3:-}" "$2" \
    > "$1/OrvReceiver.INI"
}

# start_receiver DIR -> sets RPID; waits for the end of start-up
start_receiver() {
  ORV_PROGRAM_FOLDER="$1" "${ORV_BIN:-$BIN/OrvReceiver}" /AllowMultipleInstances >>"$1/stderr.txt" 2>&1 &
  RPID=$!
  PIDS+=("$RPID")
  for _ in $(seq 1 600); do
    if grep -aqF "$STARTED_TEXT" "$1"/LogFiles/*.Log 2>/dev/null; then return 0; fi
    kill -0 "$RPID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
