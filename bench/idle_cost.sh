#!/usr/bin/env bash
# Idle cost of the running island: Orvo in demo mode under Xvfb (with a
# compositor), left alone, measured over 20 s: context switches per second
# (all threads, voluntary + involuntary) and resident memory; then the same
# for a minimal Qt Quick window on the same backend.
#   idle_cost.sh <build folder>
set -euo pipefail
build=$(realpath "${1:-build-bench}")
here=$(cd "$(dirname "$0")" && pwd)
settle=${SETTLE:-5}
span=${SPAN:-20}

if [ "${2:-}" != inner ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$0" "$build" inner
fi

switches() { # total context switches of every thread of $1
    local total=0 v
    for s in /proc/"$1"/task/*/status; do
        v=$(awk '/ctxt_switches/ { n += $2 } END { print n + 0 }' "$s" 2>/dev/null) || v=0
        total=$((total + v))
    done
    echo "$total"
}
rss_kib() { awk '/^VmRSS/ { print $2 }' /proc/"$1"/status; }

measure() { # label, command…
    local label=$1; shift
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep "$settle"
    local a b
    a=$(switches "$pid")
    sleep "$span"
    b=$(switches "$pid")
    local rss threads
    rss=$(rss_kib "$pid")
    threads=$(ls /proc/"$pid"/task | wc -l)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    awk -v l="$label" -v a="$a" -v b="$b" -v s="$span" -v r="$rss" -v t="$threads" \
        'BEGIN { printf "%-22s %8.1f switches/s (%d in %d s)   RSS %6.1f MiB   %2d threads\n", l, (b - a) / s, b - a, s, r / 1024, t }' 
}

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
# settings <name> <extra defaults…>: a settings folder in demo mode
settings() {
    local dir=$home/$1; shift
    mkdir -p "$dir/Orvo"
    local extra=""
    for kv in "$@"; do extra="$extra, $kv"; done
    echo "{\"orvoDefaults\": 1, \"values\": {\"demoMode\": {\"bool\": true}, \"onboarded\": {\"bool\": true}$extra}}" \
        > "$dir/Orvo/defaults.json"
    echo "$dir"
}
animated=$(settings animated)
still=$(settings still '"liveBars": {"bool": false}')
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

xcompmgr >/dev/null 2>&1 &
compositor=$!
echo "idle over ${span} s after ${settle} s to settle (Xvfb 1920x1080, xcompmgr)"
# Demo mode plays a track: the compact activity's level bars move.
XDG_CONFIG_HOME=$animated measure "orvo, level bars on" "$build/bin/orvo"
XDG_CONFIG_HOME=$still measure "orvo, level bars off" "$build/bin/orvo"
measure "minimal Qt Quick" "$build/bin/idle_reference"
kill "$compositor"
