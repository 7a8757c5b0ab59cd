#!/usr/bin/env bash
# Orvo's CPU over 60 s while a player plays and nothing changes (the real
# helper chain follows it; the compact music activity is on screen), against
# the same program with nothing playing. Under Xvfb, on a private bus.
#   nowplaying-cpu.sh <build folder>
set -euo pipefail
build=$(realpath "${1:-build-bench}")
settle=${SETTLE:-5}
span=${SPAN:-60}

if [ "${2:-}" != inner ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$0" "$build" inner
fi

ticks() { # user + system clock ticks of $1 and its children
    awk '{ print $14 + $15 + $16 + $17 }' /proc/"$1"/stat
}
helper_ticks() { # of the helper child (perl) of $1, if any
    local child
    child=$(pgrep -P "$1" perl || true)
    [ -n "$child" ] && awk '{ print $14 + $15 }' /proc/"$child"/stat || echo 0
}

home=$(mktemp -d)
trap 'rm -rf "$home"; kill $(jobs -p) 2>/dev/null || true' EXIT
mkdir -p "$home/config/Orvo"
echo '{"orvoDefaults": 1, "values": {"onboarded": {"bool": true}}}' > "$home/config/Orvo/defaults.json"
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 QSG_RENDER_LOOP=basic QT_QUICK_BACKEND=software
hz=$(getconf CLK_TCK)

measure() { # label
    "$build/bin/orvo" >/dev/null 2>&1 &
    local pid=$!
    sleep "$settle"
    local a ha b hb
    a=$(ticks "$pid"); ha=$(helper_ticks "$pid")
    sleep "$span"
    b=$(ticks "$pid"); hb=$(helper_ticks "$pid")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    awk -v l="$1" -v a="$a" -v b="$b" -v ha="$ha" -v hb="$hb" -v s="$span" -v hz="$hz" \
        'BEGIN { printf "%-28s Orvo %5.2f %% of one core, helper %5.2f %% (over %d s)\n", l, 100 * (b - a) / hz / s, 100 * (hb - ha) / hz / s, s }'
}

measure "nothing playing"
"$build/bin/nowplaying_bench_driver" play &
player=$!
sleep 1
measure "a player plays, no change"
kill "$player"
