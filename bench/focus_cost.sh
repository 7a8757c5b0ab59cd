#!/usr/bin/env bash
# The cost of a running focus session: Orvo (not in demo mode) under Xvfb with
# a compositor, the compact focus timer shown, measured over 20 s: CPU time
# and context switches per second; then the same island with no session.
#   focus_cost.sh <build folder>
set -euo pipefail
build=$(realpath "${1:-build-bench}")
settle=${SETTLE:-5}
span=${SPAN:-20}

if [ "${2:-}" != inner ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$0" "$build" inner
fi

source "$(dirname "$(realpath "$0")")/process-stats.bash"

measure() { # label, URL to send after start (or "")
    local label=$1 url=$2
    "$build/bin/orvo" >/dev/null 2>&1 &
    local pid=$!
    sleep 2
    [ -n "$url" ] && "$build/bin/orvo" "$url" >/dev/null 2>&1
    sleep "$settle"
    local a b c d hz
    hz=$(getconf CLK_TCK)
    a=$(switches "$pid"); c=$(cpu_ticks "$pid")
    sleep "$span"
    b=$(switches "$pid"); d=$(cpu_ticks "$pid")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    awk -v l="$label" -v a="$a" -v b="$b" -v c="$c" -v d="$d" -v s="$span" -v hz="$hz" \
        'BEGIN { printf "%-28s %5.2f %% of one core   %8.1f switches/s\n", l, 100 * (d - c) / hz / s, (b - a) / s }'
}

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config/Orvo"
echo '{"orvoDefaults": 1, "values": {"onboarded": {"bool": true}, "selectedPage": {"string": "focus"},
       "focusSound": {"bool": false}, "focusMinutes": {"int": 25}}}' > "$home/config/Orvo/defaults.json"
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

xcompmgr >/dev/null 2>&1 &
compositor=$!
echo "over ${span} s after ${settle} s to settle (Xvfb 1920x1080, xcompmgr)"
measure "orvo, focus session running" "orvo://focus/start"
measure "orvo, no session" ""
kill "$compositor"
