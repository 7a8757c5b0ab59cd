#!/usr/bin/env bash
# What now playing costs, in one run, under Xvfb with a compositor and on a
# private session bus, with a real player (mpv with its MPRIS plugin, playing
# a generated silent file to a null output) and nothing else changing:
#   - a static Qt Quick window (bench/idle_reference), the reference, on the
#     OpenGL and on the software renderer;
#   - Orvo with the compact music activity (level bars moving), and with the
#     music page open on a 74-character title that scrolls, each on the
#     renderer Orvo chooses by itself, on OpenGL forced (QSG_RHI_BACKEND) and
#     on software forced (QT_QUICK_BACKEND);
#   - Orvo collapsed while the player changes track every 10 s (a playlist of
#     10 s files, each with its own title, started afresh for each row so the
#     window holds the same two changes, each with its banner), on the same
#     three renderers;
#   - the latency from a player's change to the island model through the real
#     helper chain (median and worst of CHANGES, 200 by default).
# CPU time of the process (user + system, % of one core), of the helper child,
# context switches a second (all threads), resident memory; over SPAN s after
# SETTLE s.
#   nowplaying-cost.sh <build folder>
set -euo pipefail
build=$(realpath "${1:-build-bench}")
settle=${SETTLE:-5}
span=${SPAN:-20}

if [ "${2:-}" != inner ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$0" "$build" inner
fi

mpris=/usr/lib/mpv-mpris/mpris.so
if ! command -v mpv >/dev/null || [ ! -f "$mpris" ]; then
    echo "mpv and mpv-mpris are needed (scripts/debian-packages.txt lists them)"
    exit 1
fi

hz=$(getconf CLK_TCK)
source "$(dirname "$(realpath "$0")")/process-stats.bash"
helper_ticks() { # the helper child (perl) of $1, if any
    local child
    child=$(pgrep -P "$1" perl || true)
    if [ -n "$child" ]; then cpu_ticks "$child"; else echo 0; fi
}

home=$(mktemp -d)
player=""
compositor=""
cleanup() {
    [ -n "$player" ] && kill "$player" 2>/dev/null
    [ -n "$compositor" ] && kill "$compositor" 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/config/Orvo"
echo '{"orvoDefaults": 1, "values": {"onboarded": {"bool": true}}}' > "$home/config/Orvo/defaults.json"
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
unset QT_QUICK_BACKEND QSG_RHI_BACKEND

source "$(dirname "$(realpath "$0")")/silence.bash"
song=$home/song.wav
silence "$song" 600
# Six tracks of 10 s, each file's name its title: over a row's 25 s the
# player moves on twice, to titles not seen before.
mkdir -p "$home/tracks"
tracks=()
for i in 1 2 3 4 5 6; do
    tracks+=("$home/tracks/Morceau numéro $i.wav")
    silence "${tracks[-1]}" 10
done

start_player() { # mpv's arguments: replaces the player that runs
    [ -n "$player" ] && { kill "$player" 2>/dev/null; wait "$player" 2>/dev/null || true; }
    mpv --no-config --ao=null --vo=null --no-terminal --script="$mpris" "$@" >/dev/null 2>&1 &
    player=$!
    sleep 1
}
play() { start_player --loop-file=inf --force-media-title="$1" "$song"; } # title
play_tracks() { start_player --loop-playlist=inf "${tracks[@]}"; } # the playlist from its first track, looping

report() { # label pid a b ha hb s0 s1
    awk -v l="$1" -v a="$3" -v b="$4" -v ha="$5" -v hb="$6" -v s0="$7" -v s1="$8" -v s="$span" -v hz="$hz" -v r="$(rss_kib "$2")" \
        'BEGIN { printf "%-44s %6.2f %% of a core  helper %5.2f %%  %7.1f switches/s  RSS %6.1f MiB\n", l, 100 * (b - a) / hz / s, 100 * (hb - ha) / hz / s, (s1 - s0) / s, r / 1024 }'
}

measure() { # label, then the command (environment set by the caller); PAGE=1 opens the music page
    local label=$1; shift
    "$@" > "$home/out.log" 2>&1 &
    local pid=$!
    if [ "${PAGE:-0}" = 1 ]; then
        sleep 2
        "$build/bin/orvo" orvo://open/music >/dev/null 2>&1
    fi
    sleep "$settle"
    local a ha s0 b hb s1
    a=$(cpu_ticks "$pid"); ha=$(helper_ticks "$pid"); s0=$(switches "$pid")
    sleep "$span"
    b=$(cpu_ticks "$pid"); hb=$(helper_ticks "$pid"); s1=$(switches "$pid")
    report "$label" "$pid" "$a" "$b" "$ha" "$hb" "$s0" "$s1"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

long="Une chanson au titre vraiment très long qui défile lentement sur la page X"

xcompmgr >/dev/null 2>&1 &
compositor=$!
echo "now playing, mpv playing; over ${span} s after ${settle} s (Xvfb 1920x1080, xcompmgr)"
QSG_INFO=1 "$build/bin/orvo" > "$home/info.log" 2>&1 &
info=$!
sleep 4
kill "$info"; wait "$info" 2>/dev/null || true
if grep -q "Loading backend software" "$home/info.log"; then
    echo "Orvo's own choice here: the software renderer"
else
    echo "Orvo's own choice here: $(grep -o 'RENDERER: .*VERSION' "$home/info.log" | head -1 || echo OpenGL)"
fi

QSG_RHI_BACKEND=opengl measure "static reference, OpenGL" "$build/bin/idle_reference"
QT_QUICK_BACKEND=software measure "static reference, software" "$build/bin/idle_reference"

play "Chanson"
measure "collapsed, Orvo's choice" "$build/bin/orvo"
QSG_RHI_BACKEND=opengl measure "collapsed, OpenGL" "$build/bin/orvo"
QT_QUICK_BACKEND=software measure "collapsed, software" "$build/bin/orvo"
play "$long"
PAGE=1 measure "music page, long title, Orvo's choice" "$build/bin/orvo"
PAGE=1 QSG_RHI_BACKEND=opengl measure "music page, long title, OpenGL" "$build/bin/orvo"
PAGE=1 QT_QUICK_BACKEND=software measure "music page, long title, software" "$build/bin/orvo"
play_tracks
measure "track every 10 s, Orvo's choice" "$build/bin/orvo"
play_tracks
QSG_RHI_BACKEND=opengl measure "track every 10 s, OpenGL" "$build/bin/orvo"
play_tracks
QT_QUICK_BACKEND=software measure "track every 10 s, software" "$build/bin/orvo"
kill "$player"; wait "$player" 2>/dev/null || true
player=""

echo "latency from a player's change to the island model (real helper chain, fake player)"
QT_QPA_PLATFORM=offscreen "$build/bin/nowplaying_bench_driver" latency "${CHANGES:-200}"
