#!/usr/bin/env bash
# Cost of the level bars while music plays: Orvo in demo mode (a track plays,
# the compact music activity shows its bars) on the software scene-graph
# backend under Xvfb with a compositor, against the same island with the bars
# off (a still symbol instead). CPU time of the whole process (user + system,
# in % of one core) and context switches a second, over 20 s after 5 s.
# BACKEND=opengl measures the default (OpenGL, llvmpipe under Xvfb) instead.
#   level_bars_cost.sh <build folder>
set -euo pipefail
build=$(realpath "${1:-build-bench}")
settle=${SETTLE:-5}
span=${SPAN:-20}

if [ "${2:-}" != inner ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$0" "$build" inner
fi

ticks=$(getconf CLK_TCK)
source "$(dirname "$(realpath "$0")")/process-stats.bash"

measure() { # label, command…
    local label=$1; shift
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep "$settle"
    local s0 c0 s1 c1
    s0=$(switches "$pid"); c0=$(cpu_ticks "$pid")
    sleep "$span"
    s1=$(switches "$pid"); c1=$(cpu_ticks "$pid")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    awk -v l="$label" -v s0="$s0" -v s1="$s1" -v c0="$c0" -v c1="$c1" -v span="$span" -v hz="$ticks" \
        'BEGIN { printf "%-34s %6.2f %% of a core   %8.1f switches/s\n", l, 100 * (c1 - c0) / hz / span, (s1 - s0) / span }'
}

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
settings() { # settings <name> <extra defaults…>: a settings folder in demo mode
    local dir=$home/$1; shift
    mkdir -p "$dir/Orvo"
    local extra=""
    for kv in "$@"; do extra="$extra, $kv"; done
    echo "{\"orvoDefaults\": 1, \"values\": {\"demoMode\": {\"bool\": true}, \"onboarded\": {\"bool\": true}$extra}}" \
        > "$dir/Orvo/defaults.json"
    echo "$dir"
}
bars=$(settings bars)
still=$(settings still '"liveBars": {"bool": false}')
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
backend=${BACKEND:-software}
[ "$backend" = software ] && export QT_QUICK_BACKEND=software

xcompmgr >/dev/null 2>&1 &
compositor=$!
echo "music playing, compact activity, $backend backend; over ${span} s after ${settle} s (Xvfb, xcompmgr)"
XDG_CONFIG_HOME=$bars measure "orvo, level bars moving" "$build/bin/orvo"
XDG_CONFIG_HOME=$still measure "orvo, still island (bars off)" "$build/bin/orvo"
kill "$compositor"
