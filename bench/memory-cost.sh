#!/usr/bin/env bash
# Orvo's resident memory in every state a user is in, and its start-up,
# beside the minimal Qt Quick window (bench/idle_reference) on the same
# display and scene-graph backend, in one run: Xvfb with a compositor, a
# private session bus, demo mode off, a real player (mpv with its MPRIS
# plugin, to a null output) playing generated files, each in a folder with
# its own cover (1200 px JPEG, as players find them beside the files).
#   - start-up: from the start of the process to its first frame drawn,
#     median of RUNS (10) starts of each, the two programs in turn;
#   - memory, one Orvo running through the states in order: idle with no
#     player; a track playing, collapsed; track and cover changing every
#     10 s; the music page open; then an hour of use compressed: CHANGES
#     (200) track changes, a track every SHORT (2) s, while pages are opened
#     and closed OPENINGS (120) times by URL command (the music page every
#     other time, the others in turn).
# Each figure with its budget: resident memory within +30 MiB of the
# reference's in every state, start-up at most twice the reference's. The
# load average stands beside each figure (start-up suffers from load, memory
# hardly). With MAPS set to a folder, Orvo's /proc maps and smaps at each
# state are kept there (which libraries each state loaded, what each costs).
#   memory-cost.sh <build folder>
set -euo pipefail
build=$(realpath "${1:-build-bench}")
here=$(cd "$(dirname "$(realpath "$0")")" && pwd)
settle=${SETTLE:-8}
runs=${RUNS:-10}
changes=${CHANGES:-200}
openings=${OPENINGS:-120}
short=${SHORT:-2}
maps=${MAPS:-}
budget_mib=30

if [ "${2:-}" != inner ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$0" "$build" inner
fi

mpris=/usr/lib/mpv-mpris/mpris.so
if ! command -v mpv >/dev/null || [ ! -f "$mpris" ]; then
    echo "mpv and mpv-mpris are needed (scripts/debian-packages.txt lists them)"
    exit 1
fi
source "$here/process-stats.bash"

home=$(mktemp -d)
player="" compositor="" reference="" orvo=""
stop() { # pid…: ends each and waits for it
    local p
    for p in "$@"; do
        [ -n "$p" ] || continue
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
}
cleanup() { stop "$orvo" "$reference" "$player" "$compositor"; rm -rf "$home"; }
trap cleanup EXIT
mkdir -p "$home/config/Orvo"
echo '{"orvoDefaults": 1, "values": {"onboarded": {"bool": true}}}' > "$home/config/Orvo/defaults.json"
mkdir -m 700 "$home/runtime"
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/runtime
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
unset QT_QUICK_BACKEND QSG_RHI_BACKEND QT_LOGGING_RULES
load() { cut -d' ' -f1 /proc/loadavg; }

source "$here/silence.bash"
# album <name> <count> <seconds>: folders of one track each, with its cover;
# the track paths in the array named <name>.
album() {
    local -n list=$1
    local i dir folders=()
    list=()
    for i in $(seq "$2"); do
        dir=$home/$1/$i
        mkdir -p "$dir"
        list+=("$dir/Morceau $1 numéro $i.wav")
        silence "${list[-1]}" "$3"
        folders+=("$dir")
    done
    "$build/bin/cover_maker" 1200 "${folders[@]}"
}
album song 1 600
album tracks 6 10
album quick 24 "$short"

start_player() { # mpv's arguments: replaces the player that runs
    stop "$player"
    mpv --no-config --ao=null --vo=null --no-terminal --script="$mpris" "$@" >/dev/null 2>&1 &
    player=$!
}
orvo_url() { "$build/bin/orvo" "$1" >/dev/null 2>&1 || true; }

xcompmgr >/dev/null 2>&1 &
compositor=$!

# Orvo's renderer here (this first start also leaves its choice remembered
# in the cache folder, as after any first start); the reference draws with
# the same one.
QSG_INFO=1 timeout 6 "$build/bin/orvo" > "$home/info.log" 2>&1 || true
reference_env=()
if grep -q "Loading backend software" "$home/info.log"; then
    renderer="Qt Quick's software renderer"
    reference_env=(QT_QUICK_BACKEND=software)
else
    renderer="OpenGL ($(grep -o 'RENDERER: .*VERSION' "$home/info.log" | head -1 || true))"
fi
echo "Orvo and the minimal Qt Quick window on $renderer (Xvfb 1920x1080, xcompmgr, demo off, mpv + mpv-mpris)"

# Start-up, in turn.
ref_ms=() orvo_ms=() loads=()
for _ in $(seq "$runs"); do
    loads+=("$(load)")
    ref_ms+=("$(env "${reference_env[@]}" "$here/first-frame.pl" "$build/bin/idle_reference")")
    orvo_ms+=("$("$here/first-frame.pl" "$build/bin/orvo")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "start-up to the first frame drawn, $runs starts each in turn (load $(printf '%s ' "${loads[@]}"))"
echo "    reference: ${ref_ms[*]} ms"
echo "    Orvo:      ${orvo_ms[*]} ms"
awk -v r="$(median "${ref_ms[@]}")" -v o="$(median "${orvo_ms[@]}")" -v l="$(median "${loads[@]}")" 'BEGIN {
    printf "%-44s Orvo %6.1f ms  reference %6.1f ms  %4.2f×   budget ≤ 2×: %s   (load %s)\n",
        "start-up, median", o, r, o / r, (o <= 2 * r) ? "within" : "OVER", l }'

# Memory: the reference and Orvo side by side, read at the same moments.
env "${reference_env[@]}" "$build/bin/idle_reference" >/dev/null 2>&1 &
reference=$!
"$build/bin/orvo" > "$home/orvo.log" 2>&1 &
orvo=$!
echo "resident memory (RSS; PSS shares each library page among the processes using it)"
state() { # label
    local o r op rp
    o=$(rss_kib "$orvo"); r=$(rss_kib "$reference")
    op=$(pss_kib "$orvo"); rp=$(pss_kib "$reference")
    awk -v l="$1" -v o="$o" -v r="$r" -v op="$op" -v rp="$rp" -v b="$budget_mib" -v load="$(load)" 'BEGIN {
        over = (o - r) / 1024
        printf "%-44s Orvo %6.1f MiB  reference %6.1f MiB  over %+5.1f MiB   budget +%d: %-6s  (PSS %5.1f / %5.1f, load %s)\n",
            l, o / 1024, r / 1024, over, b, (over <= b) ? "within" : "OVER", op / 1024, rp / 1024, load }'
    if [ -n "$maps" ]; then
        local name=${1//[^a-z0-9]/-}
        mkdir -p "$maps"
        cp "/proc/$orvo/maps" "$maps/$name.maps" 2>/dev/null || true
        cp "/proc/$orvo/smaps" "$maps/$name.smaps" 2>/dev/null || true
    fi
}
sleep "$settle"
state "idle, no player"
start_player --loop-file=inf "${song[0]}"
sleep "$settle"
state "playing, collapsed"
start_player --loop-playlist=inf "${tracks[@]}"
sleep 35
state "track and cover every 10 s"
orvo_url orvo://open/music
sleep "$settle"
state "music page open"
orvo_url orvo://close
sleep 2

# An hour of use, compressed.
start_player --loop-playlist=inf "${quick[@]}"
pages=(weather calendar focus sound devices shelf slack claude codex)
began=$(date +%s)
for i in $(seq "$openings"); do
    if ((i % 2)); then page=music; else page=${pages[$(((i / 2) % ${#pages[@]}))]}; fi
    orvo_url "orvo://open/$page"
    sleep 1
    orvo_url orvo://close
    sleep 0.5
done
left=$((began + changes * short - $(date +%s)))
[ "$left" -gt 0 ] && sleep "$left"
sleep "$settle"
state "after an hour of use, compressed"
echo "    ($openings page openings and $(( ($(date +%s) - began) / short )) track changes in $(( $(date +%s) - began )) s)"
