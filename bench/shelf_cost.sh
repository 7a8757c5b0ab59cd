#!/usr/bin/env bash
# The shelf's cost with 1, 50 and 500 images on it: Orvo (not in demo mode)
# under Xvfb with a compositor, started on a stored shelf of photos
# (1200 × 900 PNG). For each count, two starts: the first with an empty
# thumbnail cache, the second reading the cache the first wrote. Reports
# the resident memory and the CPU time used in the first 10 s, then opens
# the shelf page and reports the frames drawn while it opens (count, mean
# and longest render time, from Qt's scene-graph timing log).
#   shelf_cost.sh <build folder>
set -euo pipefail
build=$(realpath "${1:-build-bench}")
settle=${SETTLE:-10}

if [ "${2:-}" != inner ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$0" "$build" inner
fi

cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / hz }' /proc/"$1"/stat; }
rss_mb() { awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' /proc/"$1"/status; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
export QT_LOGGING_RULES="qt.scenegraph.time.renderloop=true"

# 500 photos, made once.
mkdir -p "$home/photos"
python3 - "$home/photos" <<'PY'
import struct, sys, zlib
def chunk(k, d): return struct.pack(">I", len(d)) + k + d + struct.pack(">I", zlib.crc32(k + d) & 0xffffffff)
w, h = 1200, 900
for i in range(500):
    row = bytes((x * 255 // w + i) % 256 for x in range(w * 3))
    raw = b"".join(b"\0" + row[(y % 7):] + row[:(y % 7)] for y in range(h))
    with open(f"{sys.argv[1]}/photo {i:03}.png", "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))
PY

shelf() { # count → the stored shelf, base64
    python3 - "$home/photos" "$1" <<'PY'
import base64, json, os, sys, uuid
folder, n = sys.argv[1], int(sys.argv[2])
names = sorted(os.listdir(folder))[:n]
items = [{"id": str(uuid.uuid4()).upper(), "path": os.path.join(folder, x), "addedAt": 700000000.0 + i} for i, x in enumerate(names)]
print(base64.b64encode(json.dumps(items).encode()).decode())
PY
}

measure() { # label
    local log=$home/orvo.log
    "$build/bin/orvo" >"$log" 2>&1 &
    local pid=$!
    sleep "$settle"
    local cpu rss
    cpu=$(cpu_seconds "$pid"); rss=$(rss_mb "$pid")
    local before; before=$(grep -c "frame rendered" "$log" || true)
    "$build/bin/orvo" "orvo://open/shelf" >/dev/null 2>&1
    sleep 3
    local frames
    frames=$(tail -n +"$((before + 1))" <(grep "frame rendered" "$log") |
        sed -E 's/.* in ([0-9]+)ms.*/\1/' | awk '{ n++; s += $1; if ($1 > m) m = $1 } END { printf "%d frames, mean %.1f ms, longest %d ms", n, (n ? s / n : 0), m }')
    kill "$pid"; wait "$pid" 2>/dev/null || true
    printf "%-26s %6s MB resident  %5s s CPU in %s s   page open: %s\n" "$1" "$rss" "$cpu" "$settle" "$frames"
}

xcompmgr >/dev/null 2>&1 &
compositor=$!
echo "Xvfb 1920x1080, xcompmgr; photos 1200 x 900 PNG"
for n in 1 50 500; do
    rm -rf "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"
    mkdir -p "$XDG_CONFIG_HOME/Orvo"
    printf '{"orvoDefaults": 1, "values": {"onboarded": {"bool": true}, "shelf.items": {"data": "%s"}}}\n' "$(shelf "$n")" \
        > "$XDG_CONFIG_HOME/Orvo/defaults.json"
    measure "$n images, cold cache"
    measure "$n images, warm cache"
done
kill "$compositor"
