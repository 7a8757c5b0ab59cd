#!/usr/bin/env bash
# End to end: the live island (not demo mode) under Xvfb with a compositor,
# reading python3-dbusmock's UPower on a private bus that stands in for the
# system bus. Unplugging the mocked machine shows the charging wings.
# Screenshots stay in $2 as artefacts.
#   devices_e2e.sh <orvo binary> <artefact folder>
set -euo pipefail
orvo=$1
out=$2
mkdir -p "$out"

. "$(dirname "$0")/e2e-session.sh"
e2e_enter "-screen 0 1920x1080x24 -wr" "xcompmgr xdotool import convert dbus-daemon gdbus" "$@"
e2e_home '{"orvoDefaults": 1, "values": {"onboarded": {"bool": true}, "chargingBanner": {"bool": true}}}'

# A second private bus plays the system bus.
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$home/address" 4>"$home/pid"
pids+=("$(cat "$home/pid")")
export DBUS_SYSTEM_BUS_ADDRESS
DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$home/address")

/usr/bin/python3 -m dbusmock --system --template "$(dirname "$0")/data/upower_display.py" -p '{"OnBattery": false}' >"$out/upower.log" 2>&1 & pids+=($!)
upower() { gdbus call --system --dest org.freedesktop.UPower "$@" >/dev/null; }
for _ in $(seq 50); do upower --object-path /org/freedesktop/UPower \
    --method org.freedesktop.DBus.Properties.Get org.freedesktop.UPower OnBattery 2>/dev/null && break; sleep 0.2; done
upower --object-path /org/freedesktop/UPower --method org.freedesktop.DBus.Mock.AddChargingBattery \
    battery_BAT0 Batterie 64.0 3600

. "$(dirname "$0")/e2e-screen.sh"
start_orvo


shot plugged
expect "plugged in: nothing beside the notch" "$out/plugged.png" 20 20 820 2 root

# Unplug: UPower says so on the daemon and on the battery.
upower --object-path /org/freedesktop/UPower --method org.freedesktop.DBus.Properties.Set \
    org.freedesktop.UPower OnBattery '<true>'
upower --object-path /org/freedesktop/UPower --method org.freedesktop.DBus.Mock.SetDeviceProperties \
    /org/freedesktop/UPower/devices/battery_BAT0 "{'State': <uint32 2>}"
# The wings grow on a spring and stay 3.2 s: one of the shots taken meanwhile
# shows both sides fully grown.
shoot_burst_island 30 unplugged 20 20 820 2 20 20 1080 2
expect "unplugging grows the charging wings (left)" "$out/unplugged.png" 20 20 820 2 island
expect "and right" "$out/unplugged.png" 20 20 1080 2 island
kill -0 "$orvo_pid" || { echo "FAIL: Orvo ended"; fails=$((fails + 1)); }

[ "$fails" = 0 ] || { echo "log:"; cat "$out/orvo.log"; exit 1; }
