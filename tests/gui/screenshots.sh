#!/usr/bin/env bash
# Runs the receiver under a virtual X server with a window manager (openbox)
# and a notification area, sends it a few alarms of different categories,
# and writes pictures of the screen and of its windows (main window with the
# alarm list, stacked popups, the debug window, the filter bar in use, the
# sender status window, the journal window with its lines and its figures,
# the close question with the Swedish catalogue) as
# PNG files to BUILD/screenshots.
#
#   tests/gui/screenshots.sh BUILD_DIR
set -euo pipefail

BUILD=$(cd "${1:-build}" && pwd)
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT="$BUILD/screenshots"
RECEIVER="$BUILD/bin/OrvReceiver"
SEND="$BUILD/bin/orvsend"
LIBRARY="$BUILD/lib/liborvane3.so"
for f in "$RECEIVER" "$SEND" "$LIBRARY"; do
  [ -x "$f" ] || { echo "screenshots: $f is missing (build it first)" >&2; exit 2; }
done
mkdir -p "$OUT"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/orv-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# A program folder of its own: catalogues, sounds, templates and a settings
# file made from the delivered template.
FOLDER=$(mktemp -d /tmp/orv-screens.XXXXXX)
# Shared-memory objects of this run only, never an installation's.
export ORVANE3_PREFIX="orvscreens$$-"
trap 'rm -rf "$FOLDER"; rm -f /dev/shm/"$ORVANE3_PREFIX"*' EXIT
cp "$LIBRARY" "$FOLDER"/
cp "$ROOT"/dist/Orvane_Texts.* "$FOLDER"/
cp -r "$ROOT"/dist/sounds "$ROOT"/dist/Templates "$FOLDER"/
# A day of made-up traffic in today's journal, for the journal window's
# figures; the receiver adds its own lines.
python3 "$ROOT/bench/journal/generate_day.py" "$FOLDER" "$(date +%Y%m%d)"
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
sed -e "s/^ViewPopupForm=.*/ViewPopupForm=1/" \
    -e "s/^ShowInTaskBar=.*/ShowInTaskBar=0/" \
    -e "s/^Port=12411/Port=$PORT/" \
    -e "s/^WindowPosition=.*/WindowPosition=MOVING/" \
    -e "s/^X_Start=.*/X_Start=640/" -e "s/^Y_Start=.*/Y_Start=40/" \
    -e "s/^X_Step=.*/X_Step=40/" -e "s/^Y_Step=.*/Y_Step=60/" \
    -e "s/^X_Stop=.*/X_Stop=800/" -e "s/^Y_Stop=.*/Y_Stop=400/" \
    -e "s/^\[General\]/[General]\nOrvane_Receiver_Main.Left=300\nOrvane_Receiver_Main.Top=3900\nOrvane_Receiver_Main.Width=16500\nOrvane_Receiver_Main.Height=6300/" \
    "$ROOT/dist/Templates/OrvReceiver.oni" > "$FOLDER/OrvReceiver.INI"
export ORV_PROGRAM_FOLDER="$FOLDER/"

cat > "$FOLDER/session.sh" <<SESSION
#!/usr/bin/env bash
set -uo pipefail
unset QT_QPA_PLATFORM
export HOME="$FOLDER/home" XDG_CONFIG_HOME="$FOLDER/home/config"
mkdir -p "\$XDG_CONFIG_HOME"
openbox --sm-disable >/dev/null 2>&1 &
WM=\$!
for i in \$(seq 1 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
trayer --edge top --align right --widthtype request --height 24 --transparent false \
  --tint 0x404040 >/dev/null 2>&1 &
TRAYER=\$!
sleep 1
"$RECEIVER" /DEBUG >"$FOLDER/receiver.out" 2>&1 &
RECV=\$!
capture() {
  local id
  id=\$(xwininfo -root -tree | grep -F -e "\$1" | head -1 | awk '{print \$1}')
  [ -n "\$id" ] && import -window "\$id" "$OUT/\$2.png"
}
send() { "$SEND" --port $PORT --timeout 3000 "\$@" >/dev/null; }
for i in \$(seq 1 50); do send keepalive AS1 && break; sleep 0.2; done
send alarm AS1 --status 0 "Ventilation fan 2" "Plant room" "Technical" "" "Fan back in operation"
send alarm AS1 --status 1 "Boiler pressure high" "Plant room" "Technical" "" "3.4 bar"
send alarm AS1 --status 3 "Service visit tomorrow 08:00" "Office" "Info" "" "Planned"
send alarm AS1 --status 1 "Back door forced" "Entrance B" "Intrusion" "" "Zone 4"
# The wire carries Windows-1252: Å Ä Ö and the degree sign as single bytes.
send alarm AS1 --status 1 "Smoke detector 12 "\$'\xc5\xc4\xd6' "Kitchen, floor 2" "Fire" "" "Loop 1 address 12"
send alarm AS1 --status 1 "Freezer temperature" "Store" "Cooling" "" "-12 "\$'\xb0'"C"
send raw 'not an alarm line\r'
sleep 1
capture '"Orvane - Larmmottagare"' about
# The start-up splash closes itself after about ten seconds.
sleep 10
import -window root "$OUT/screen.png"
capture '- Version ' main-window
capture '"Debug"' debug-window
capture 'demo site)": (' popup
# The popups as the window manager stacks them, with their frames.
import -window root -crop 680x560+600+0 "$OUT/popups.png"
xwininfo -root -tree > "$OUT/windows.txt"
wmctrl -lG > "$OUT/managed-windows.txt" 2>/dev/null
# Every alarm acknowledged and its popup closed (Shift+F9), so that no
# popup covers the windows below and the journal has the acknowledgements.
MAIN=\$(xdotool search --name -- '- Version ' | head -1)
if [ -n "\$MAIN" ]; then
  xdotool windowactivate --sync "\$MAIN" 2>/dev/null
  xdotool key shift+F9
  sleep 1
fi
# The View menu: the filter bar in use (Ctrl+F, a text), then the sender
# status window (second entry of the second menu).
if [ -n "\$MAIN" ]; then
  xdotool windowactivate --sync "\$MAIN" 2>/dev/null || xdotool windowfocus "\$MAIN"
  sleep 0.5
  xdotool key --window "\$MAIN" ctrl+f
  sleep 0.3
  xdotool type --delay 50 "plant"
  sleep 1
  capture '- Version ' filter-bar
  xdotool key Escape
  sleep 0.3
  xdotool mousemove --window "\$MAIN" 55 12 click 1
  sleep 0.5
  xdotool key Down Down Return
  sleep 1.5
  capture '"Sender status"' sender-status
fi
# The journal window (View, Journal: Ctrl+J) with today's lines, then its
# figures tab.
if [ -n "\$MAIN" ]; then
  xdotool windowactivate --sync "\$MAIN" 2>/dev/null
  xdotool key ctrl+j
  for i in \$(seq 1 100); do wmctrl -l | grep -q ' Journal\$' && break; sleep 0.1; done
  sleep 2
  JOURNAL=\$(wmctrl -l | grep ' Journal\$' | head -1 | awk '{print \$1}')
  if [ -n "\$JOURNAL" ]; then
    import -frame -window "\$JOURNAL" "$OUT/journal-lines.png"
    # The second tab, a click on its label.
    xdotool mousemove --window "\$JOURNAL" 100 52 click 1
    sleep 1
    import -frame -window "\$JOURNAL" "$OUT/journal-figures.png"
  fi
fi
stop() {
  kill \$1 2>/dev/null
  for i in \$(seq 1 50); do kill -0 \$1 2>/dev/null || break; sleep 0.1; done
  kill -KILL \$1 2>/dev/null
  wait \$1 2>/dev/null
}
stop \$RECV

# The close question with the Swedish catalogue: Qt's own buttons in Swedish.
sed -i -e 's/^Language=.*/Language=046\r/' "$FOLDER/OrvReceiver.INI"
"$RECEIVER" >"$FOLDER/receiver-sv.out" 2>&1 &
RECV=\$!
for i in \$(seq 1 100); do wmctrl -l | grep -q -- '- Version ' && break; sleep 0.1; done
sleep 11  # the splash closes itself
MAIN=\$(wmctrl -l | grep -F -- '- Version ' | head -1 | awk '{print \$1}')
wmctrl -i -c "\$MAIN"
sleep 2
QUESTION=\$(wmctrl -l | grep -F 'Orvane - Larmmottagare' | tail -1 | awk '{print \$1}')
[ -n "\$QUESTION" ] && import -frame -window "\$QUESTION" "$OUT/close-question-sv.png"
import -window root "$OUT/screen-sv.png"
stop \$RECV
kill \$TRAYER \$WM 2>/dev/null
true
SESSION
chmod +x "$FOLDER/session.sh"
rm -f "$OUT"/*.png
xvfb-run -a -s '-screen 0 1280x800x24' "$FOLDER/session.sh"
cp "$FOLDER/receiver.out" "$OUT/receiver.out" 2>/dev/null || true
ls "$OUT"/*.png
