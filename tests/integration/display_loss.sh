#!/usr/bin/env bash
# Losing the X display (a logout, the server killed) ends Orvo cleanly: exit
# status 0, no crash, its settings saved. Also: a second launch without a
# display hands its URLs over, and a second launch without the session bus
# draws no second island.
#   display_loss.sh <orvo binary> [inner]
set -euo pipefail
orvo=$1

if [ "${2:-}" != inner ]; then
    for tool in Xvfb xdotool dbus-run-session; do
        command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
    done
    exec dbus-run-session -- "$0" "$orvo" inner
fi

. "$(dirname "$0")/x11-windows.sh"

home=$(mktemp -d)
xvfb_pid=
orvo_pid=
cleanup() {
    [ -n "$orvo_pid" ] && kill "$orvo_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_CONFIG_HOME/Orvo" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cat > "$XDG_CONFIG_HOME/Orvo/defaults.json" <<'JSON'
{"orvoDefaults": 1, "values": {"demoMode": {"bool": true}, "onboarded": {"bool": true}}}
JSON
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

# Our own X server, so that this test can take it away. On a busy machine
# (other X servers starting beside it) a start may fail: try again.
start_x() {
    # A display number of our own, away from the low numbers that xvfb.sh
    # of other tests picks; one taken already makes this server end at once.
    local number=$((200 + RANDOM % 700))
    # -noreset: the server must not reset when the probe below disconnects
    # (a connection made during a reset is refused).
    Xvfb ":$number" -noreset -screen 0 1280x800x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:$number
    for _ in $(seq 100); do
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        xdotool getdisplaygeometry >/dev/null 2>&1 && { sleep 0.2; kill -0 "$xvfb_pid" 2>/dev/null; return; }
        sleep 0.1
    done
    return 1
}
started=
for _ in 1 2 3 4 5; do
    if start_x; then started=1; break; fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
done
[ -n "$started" ] || { echo "FAIL: Xvfb did not start"; cat "$home/xvfb.log"; exit 1; }

fails=0
"$orvo" >"$home/orvo.log" 2>&1 &
orvo_pid=$!
wait_window '^Veyra$' 100 || { echo "FAIL: no island window"; cat "$home/orvo.log"; exit 1; }
windows() { find_windows '^Veyra$' | wc -l || true; }

# A launch without a display hands its URL over and ends.
if env -u DISPLAY timeout 30 "$orvo" orvo://open/calendar >"$home/headless.log" 2>&1; then
    echo "ok   a launch without a display hands over"
else
    echo "FAIL: a launch without a display: $(cat "$home/headless.log")"; fails=$((fails + 1))
fi

# A launch without the session bus draws no second island (nor tray icon).
before=$(windows)
set +e
DBUS_SESSION_BUS_ADDRESS=unix:path=$home/no-bus timeout 30 "$orvo" >"$home/nobus.log" 2>&1
status=$?
set -e
# The launch has ended, turned away by the running island's lock (its log
# says so): whatever it would have drawn, it drew before that.
if [ "$status" != 0 ] && grep -q 'already runs on this display' "$home/nobus.log" && [ "$(windows)" = "$before" ]; then
    echo "ok   a launch without the bus does not double the island"
else
    echo "FAIL: a launch without the bus: status $status, $(windows) windows named Veyra, $before before:" \
        "$(cat "$home/nobus.log")"
    fails=$((fails + 1))
fi

# The URL above chose a page: its write is still waiting when the display goes.
for _ in $(seq 50); do grep -q calendar "$XDG_CONFIG_HOME/Orvo/defaults.json" 2>/dev/null && break; sleep 0.1; done
timeout 30 "$orvo" orvo://open/weather
kill -KILL "$xvfb_pid"
xvfb_pid=
set +e
for _ in $(seq 150); do kill -0 "$orvo_pid" 2>/dev/null || break; sleep 0.1; done
wait "$orvo_pid"
status=$?
set -e
orvo_pid=
if [ "$status" = 0 ]; then
    echo "ok   losing the display ends Orvo cleanly"
else
    echo "FAIL: Orvo ended with status $status when the display went away"; fails=$((fails + 1))
fi
if grep -A1 '"selectedPage"' "$XDG_CONFIG_HOME/Orvo/defaults.json" | grep -q '"weather"'; then
    echo "ok   the settings were saved"
else
    echo "FAIL: the last settings change was lost"; cat "$XDG_CONFIG_HOME/Orvo/defaults.json"; fails=$((fails + 1))
fi

[ "$fails" = 0 ] || { echo "log:"; cat "$home/orvo.log"; exit 1; }
