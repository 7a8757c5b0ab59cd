#!/usr/bin/env bash
# End to end as a screen reader meets Orvo: the program in demo mode under
# Xvfb with Qt's accessibility bridge on, read through the desktop's
# accessibility bus (at-spi-bus-launcher and the registry, started by D-Bus
# activation on the private session bus) with python3-pyatspi.
#  - a banner and wings that appear are told as a notification, with their
#    title and subtitle;
#  - every pane of the settings window, selected through the sidebar's own
#    list items, has no unnamed interactive control (scripts/atspi-tree panes;
#    the dumps and counts stay in $2).
#   a11y_e2e.sh <orvo binary> <artefact folder> [banners|panes|all]
set -euo pipefail
orvo=$1
out=$2
what=${3:-all}
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)
tree=$here/../../scripts/atspi-tree

. "$here/e2e-session.sh"
[ -n "${ORVO_E2E_INNER:-}" ] || /usr/bin/python3 -c 'import pyatspi' || { echo "missing python3-pyatspi"; exit 1; }
e2e_enter "-screen 0 1920x1080x24" "xcompmgr xdotool /usr/libexec/at-spi-bus-launcher" "$@"
e2e_home '{"orvoDefaults": 1, "values": {"demoMode": {"bool": true}, "onboarded": {"bool": true},
                                "claudeSource": {"string": "webSession"}}}'
# As when a screen reader runs: Qt's bridge is on whatever the desktop says.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset NO_AT_BRIDGE

fails=0
# Waits until $1 holds a line matching $2, for at most $3 tries 0.2 s apart.
wait_line() {
    local i
    for i in $(seq "$3"); do
        grep -q -- "$2" "$1" && return 0
        sleep 0.2
    done
    return 1
}

# The listener registers before Orvo starts, so the bridge knows from its
# first moment that notifications are listened to.
heard=$out/heard.txt
: >"$heard"
/usr/bin/python3 "$tree" listen >"$heard" 2>&1 & pids+=($!)
wait_line "$heard" '^READY' 150 || { echo "FAIL: the listener did not start"; cat "$heard"; exit 1; }

. "$here/e2e-screen.sh"
start_orvo

if [ "$what" != panes ]; then
# A banner: told, with its title and subtitle.
timeout 60 "$orvo" orvo://demo/lowbattery
if wait_line "$heard" "notification 'Batterie faible' — 10.%.restants" 150; then
    echo "ok   the low battery banner is told as a notification"
else
    echo "FAIL: no notification for the low battery banner"; fails=$((fails + 1))
fi
# Wings: the volume, with the output it is for.
timeout 60 "$orvo" orvo://demo/volume
if wait_line "$heard" "notification 'Volume [0-9]*.%' — ." 150; then
    echo "ok   the volume wings are told as a notification"
else
    echo "FAIL: no notification for the volume wings"; fails=$((fails + 1))
fi
# How often each was told (once is what a screen reader should say; the
# count is kept in the log).
banners=$(grep -c "notification 'Batterie faible'" "$heard" || true)
volumes=$(grep -c "notification 'Volume" "$heard" || true)
echo "note the banner was told $banners times, the wings $volumes times"
fi

if [ "$what" != banners ]; then
# Every pane, through the sidebar: no unnamed interactive control.
timeout 60 "$orvo" orvo://settings/general
if timeout 420 /usr/bin/python3 "$tree" panes >"$out/panes.txt" 2>&1; then
    echo "ok   every pane's controls are named"
else
    echo "FAIL: unnamed controls or no settings window"; fails=$((fails + 1))
fi
grep '^===\|^TOTAL' "$out/panes.txt" || true
# The sidebar's entries are among the controls, and the secret field (shown
# for the web session source) is named.
entries=$(grep -c "^ *list item '..*'" "$out/panes.txt" || true)
[ "$entries" -ge 13 ] || { echo "FAIL: $entries named sidebar entries in the dumps"; fails=$((fails + 1)); }
grep -q "^ *password text '..*'" "$out/panes.txt" \
    || { echo "FAIL: no named password field"; fails=$((fails + 1)); }
fi
kill -0 "$orvo_pid" || { echo "FAIL: Orvo ended"; fails=$((fails + 1)); }

echo "heard:"; cat "$heard"
[ "$fails" = 0 ] || { echo "log:"; cat "$out/orvo.log"; exit 1; }
