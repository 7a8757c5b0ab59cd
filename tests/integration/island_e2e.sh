#!/usr/bin/env bash
# End to end on a real X server: Orvo in demo mode under Xvfb with a
# compositor, driven by orvo:// URLs from second processes, checked on
# screenshots of the root window. Screenshots stay in $2 as artefacts.
#   island_e2e.sh <orvo binary> <artefact folder>
set -euo pipefail
orvo=$1
out=$2
mkdir -p "$out"

. "$(dirname "$0")/e2e-session.sh"
# -wr: a white root, so the black island stands out from what is behind it.
e2e_enter "-screen 0 1920x1080x24 -wr" "xcompmgr xdotool import convert" "$@"
e2e_home '{"orvoDefaults": 1, "values": {"demoMode": {"bool": true}, "onboarded": {"bool": true}}}'

. "$(dirname "$0")/e2e-screen.sh"
start_orvo

# Collapsed: the island hangs from the top centre (no top bar here: the
# notch is 150×26, widened by the compact activity of the demo data).
shot collapsed
expect "the notch is drawn" "$out/collapsed.png" 120 20 900 2 island
expect "beside the island the screen shows" "$out/collapsed.png" 60 20 600 2 root
expect "left of the compact island the screen shows" "$out/collapsed.png" 20 20 780 2 root
expect "the panel margin below the island is see-through" "$out/collapsed.png" 200 6 860 32 root

# A second process hands the URLs over and ends. The volume wings stay
# 1.6 s: shoot in a burst and judge afterwards (on a loaded machine a shot
# and its judging take more than a second, so judging between shots sees
# the wings once at most, still on their spring). If no shot of the burst
# caught them grown, show them again.
for _ in 1 2 3; do
    timeout 10 "$orvo" orvo://demo/volume
    kill -0 "$orvo_pid" || { echo "FAIL: Orvo ended"; exit 1; }
    # Both wings: the right one may still be on its spring when the left is done.
    shoot_burst_island 8 volume 20 20 780 2 20 20 1120 2
    left=$(behind "$out/volume.png" 20 20 780 2)
    right=$(behind "$out/volume.png" 20 20 1120 2)
    awk -v l="$left" -v r="$right" 'BEGIN { exit !(l < 0.05 && r < 0.05) }' && break
done
expect "volume wings widen the island" "$out/volume.png" 20 20 780 2 island
expect "on both sides" "$out/volume.png" 20 20 1120 2 island

timeout 10 "$orvo" orvo://close orvo://open/weather
shoot_until_island 50 weather 300 40 810 120
shoot_until_root 50 weather 100 100 500 50 # the spring has settled: nothing of the island outside it
expect "the expanded island is big" "$out/weather.png" 300 40 810 120 island
expect "outside it the screen shows" "$out/weather.png" 100 100 500 50 root

# Starting Orvo again hands a reopen over (and ends): the settings window opens.
if timeout 10 "$orvo"; then echo "ok   second start handed over"; else echo "FAIL: second start"; fails=$((fails + 1)); fi
if wait_window '^Réglages de Veyra$' 25; then echo "ok   settings window shown"; else
    echo "FAIL: no settings window"; fails=$((fails + 1)); fi
kill -0 "$orvo_pid" || { echo "FAIL: Orvo ended"; fails=$((fails + 1)); }

# Under a window manager, a normal window raised over the island's place
# still goes below the panel.
if command -v openbox >/dev/null && command -v xmessage >/dev/null; then
    openbox >/dev/null 2>&1 & pids+=($!)
    # The window manager is running once it names itself on the root window.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xmessage -geometry 900x400+510+0 -bg white "another program" >/dev/null 2>&1 & pids+=($!)
    wait_window '^xmessage$' 50 || { echo "FAIL: no xmessage window"; fails=$((fails + 1)); }
    for id in $(find_windows '^xmessage$'); do xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true; done
    # The other window is up and the island back above it: both show.
    shoot_until_island 50 openbox 300 40 810 120 60 60 1300 250
    expect "under openbox the island stays on top" "$out/openbox.png" 300 40 810 120 island
    expect "the other window is there" "$out/openbox.png" 60 60 1300 250 island
fi

# A termination signal ends Orvo normally, status 0, after the settings
# window was shown.
kill -TERM "$orvo_pid"
status=0
wait "$orvo_pid" || status=$?
if [ "$status" = 0 ]; then echo "ok   ended by SIGTERM with status 0"; else
    echo "FAIL: ended by SIGTERM with status $status"; fails=$((fails + 1)); fi

[ "$fails" = 0 ] || { echo "log:"; cat "$out/orvo.log"; exit 1; }
echo "screenshots in $out"
