#!/usr/bin/env bash
# End to end as a screen reader meets Orvo: the program in demo mode under
# Xvfb with Qt's accessibility bridge on, read through the desktop's
# accessibility bus (at-spi-bus-launcher and the registry, started by D-Bus
# activation on the private session bus) with python3-pyatspi.
#  - a banner and wings that appear are told as a notification, with their
#    title and subtitle, once each, also as they leave and others follow;
#  - every pane of the settings window, selected through the sidebar's own
#    list items, has no unnamed interactive control (scripts/atspi-tree panes;
#    the dumps and counts stay in $2);
#  - the Claude session key field is named, and a key typed into it is read
#    as its mask only (scripts/atspi-tree secret).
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
# Waits until what was heard holds at least $2 lines matching $1, for at
# most $3 tries 0.2 s apart.
wait_count() {
    local i
    for i in $(seq "$3"); do
        [ "$(grep -c -- "$1" "$heard" || true)" -ge "$2" ] && return 0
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
if wait_line "$heard" "^HEARD .*notification 'Batterie faible' — 10.%.restants" 150; then
    echo "ok   the low battery banner is told as a notification"
else
    echo "FAIL: no notification for the low battery banner"; fails=$((fails + 1))
fi
# Wings: the volume, with the output it is for.
timeout 60 "$orvo" orvo://demo/volume
if wait_line "$heard" "^HEARD .*notification 'Volume [0-9]*.%' — ." 150; then
    echo "ok   the volume wings are told as a notification"
else
    echo "FAIL: no notification for the volume wings"; fails=$((fails + 1))
fi
# Wings, then a banner that takes their place, then the banner's end, three
# times: each is told once, not again as it leaves (its view is taken down
# through nested Loaders, a few tenths of a second after it stops showing).
count() { grep -c "$1" "$heard" || true; }
volume_told="^HEARD .*notification 'Volume"
banner_told="^HEARD .*notification 'Batterie faible'"
# Waits until the last notice heard that matches $1 no longer shows (a
# notice is hidden once as it is made, before it is told: only what comes
# after it is told counts).
wait_gone() {
    local told path i
    told=$(grep -n "$1" "$heard" | tail -1)
    path=$(echo "$told" | sed 's/.*\[\(.*\)\]$/\1/')
    for i in $(seq 150); do
        tail -n +"${told%%:*}" "$heard" | grep -q "^GONE .*\[$path\]$" && return 0
        sleep 0.2
    done
    return 1
}
# The wings above end first (a volume raised while they show changes them
# in place, untold).
wait_gone "$volume_told" || { echo "FAIL: the volume wings did not end"; fails=$((fails + 1)); }
for round in 1 2 3; do
    volumes=$(count "$volume_told")
    banners=$(count "$banner_told")
    timeout 60 "$orvo" orvo://demo/volume
    wait_count "$volume_told" $((volumes + 1)) 150 \
        || { echo "FAIL: round $round: the volume wings were not told"; fails=$((fails + 1)); break; }
    timeout 60 "$orvo" orvo://demo/lowbattery
    wait_count "$banner_told" $((banners + 1)) 150 \
        || { echo "FAIL: round $round: the low battery banner was not told"; fails=$((fails + 1)); break; }
    # Its end (it lasts 5 s).
    wait_gone "$banner_told" \
        || { echo "FAIL: round $round: the low battery banner did not end"; fails=$((fails + 1)); break; }
done
# Wings once more: once told, the last banner's view is long taken down.
volumes=$(count "$volume_told")
timeout 60 "$orvo" orvo://demo/volume
wait_count "$volume_told" $((volumes + 1)) 150 || { echo "FAIL: the last wings were not told"; fails=$((fails + 1)); }
volumes=$(count "$volume_told")
banners=$(count "$banner_told")
if [ "$volumes" = 5 ] && [ "$banners" = 4 ]; then
    echo "ok   4 banners and 5 wings, each told once"
else
    echo "FAIL: 4 banners and 5 wings told $banners and $volumes times"; fails=$((fails + 1))
fi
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
grep -q "^ *password text 'Clé de session'" "$out/panes.txt" \
    || { echo "FAIL: no password field named 'Clé de session'"; fails=$((fails + 1)); }
# A key typed into it: the bus tells how much was typed, never what.
if timeout 120 /usr/bin/python3 "$tree" secret Claude "sk-ant-sid01-e2eSecret" >"$out/secret.txt" 2>&1; then
    echo "ok   the session key field is named and tells only its mask"
else
    echo "FAIL: the session key field:"; cat "$out/secret.txt"; fails=$((fails + 1))
fi
fi
kill -0 "$orvo_pid" || { echo "FAIL: Orvo ended"; fails=$((fails + 1)); }

echo "heard:"; cat "$heard"
[ "$fails" = 0 ] || { echo "log:"; cat "$out/orvo.log"; exit 1; }
