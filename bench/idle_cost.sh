#!/usr/bin/env bash
# Idle cost of the running island under Xvfb (with a compositor), left
# alone, measured over 20 s: context switches per second (all threads,
# voluntary + involuntary, and the helper child), the threads that woke, and
# resident memory. First as users run it: demo mode off, every service
# started on this private bus, nothing playing; then in demo mode (a track
# plays: level bars on and off); then a minimal Qt Quick window on the same
# scene-graph backend (Orvo's own choice: software where OpenGL is llvmpipe).
#   idle_cost.sh <build folder>
set -euo pipefail
build=$(realpath "${1:-build-bench}")
here=$(cd "$(dirname "$0")" && pwd)
settle=${SETTLE:-5}
span=${SPAN:-20}

if [ "${2:-}" != inner ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$0" "$build" inner
fi

source "$(dirname "$(realpath "$0")")/process-stats.bash"

per_thread() { # "tid name switches" for every thread of $1
    for t in /proc/"$1"/task/*; do
        echo "$(basename "$t") $(tr ' ' _ < "$t/comm") $(awk '/ctxt_switches/ { n += $2 } END { print n + 0 }' "$t/status" 2>/dev/null)"
    done | sort
}
child_switches() { # of the children of $1 (the helper)
    local total=0 c
    for c in $(pgrep -P "$1" || true); do total=$((total + $(switches "$c"))); done
    echo "$total"
}

measure() { # label, command…
    local label=$1; shift
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep "$settle"
    local n ca cb
    ca=$(child_switches "$pid")
    per_thread "$pid" > "$home/threads.0"
    sleep "$span"
    cb=$(child_switches "$pid")
    per_thread "$pid" > "$home/threads.1"
    # Counted per thread, so that a thread ending within the span does not
    # take its earlier switches off the total; one that starts counts whole.
    n=$(join -a 2 -e 0 -o 0,1.3,2.3 "$home/threads.0" "$home/threads.1" | awk '{ n += $3 - $2 } END { print n + 0 }')
    local rss threads
    rss=$(rss_kib "$pid")
    threads=$(ls /proc/"$pid"/task | wc -l)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    awk -v l="$label" -v n="$n" -v ca="$ca" -v cb="$cb" -v s="$span" -v r="$rss" -v t="$threads" \
        'BEGIN { printf "%-26s %8.1f switches/s (%d in %d s), helper %4.1f/s   RSS %6.1f MiB   %2d threads\n", l, n / s, n, s, (cb - ca) / s, r / 1024, t }'
    # The threads that woke, busiest first.
    join "$home/threads.0" "$home/threads.1" | awk -v s="$span" '$5 > $3 { printf "    %-22s %6.2f/s\n", $2, ($5 - $3) / s }' | sort -k2 -rn | head -8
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
live=$home/live
mkdir -p "$live/Orvo"
echo '{"orvoDefaults": 1, "values": {"onboarded": {"bool": true}}}' > "$live/Orvo/defaults.json"
animated=$(settings animated)
still=$(settings still '"liveBars": {"bool": false}')
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

xcompmgr >/dev/null 2>&1 &
compositor=$!
echo "idle over ${span} s after ${settle} s to settle (Xvfb 1920x1080, xcompmgr)"
XDG_CONFIG_HOME=$live measure "orvo, demo off, idle" "$build/bin/orvo"
# Demo mode plays a track: the compact activity's level bars move.
XDG_CONFIG_HOME=$animated measure "orvo, level bars on" "$build/bin/orvo"
XDG_CONFIG_HOME=$still measure "orvo, level bars off" "$build/bin/orvo"
# The reference on the renderer Orvo chose (the same probe, by its result).
QSG_INFO=1 XDG_CONFIG_HOME=$live timeout 6 "$build/bin/orvo" > "$home/info.log" 2>&1 || true
if grep -q "Loading backend software" "$home/info.log"; then
    QT_QUICK_BACKEND=software measure "minimal Qt Quick" "$build/bin/idle_reference"
else
    measure "minimal Qt Quick" "$build/bin/idle_reference"
fi
kill "$compositor"
