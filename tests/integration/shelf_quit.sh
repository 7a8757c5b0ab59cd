#!/usr/bin/env bash
# End to end: the live island (not demo mode) started with named pipes on
# its stored shelf, as if a user had dropped them there, and with an image
# bomb among its files. Orvo must start, never open the pipes, and end on
# SIGTERM at once (Qt waits at exit for every job of its global thread
# pool: a job blocked opening a pipe kept Orvo from ending at all).
#   shelf_quit.sh <orvo binary> <artefact folder>
set -euo pipefail
orvo=$1
out=$2
mkdir -p "$out"

. "$(dirname "$0")/e2e-session.sh"
e2e_enter "-screen 0 1920x1080x24" "xdotool python3" "$@"
e2e_stop_signal=KILL
e2e_home
mkdir -p "$home/files"
# Nine pipes: one more than the eight threads of this machine's pool.
for i in 1 2 3 4 5 6 7 8 9; do mkfifo "$home/files/tube $i.png"; done
# A PNG header announcing 40000 × 40000 pixels.
python3 - "$home/files/bombe.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
side = 40000
row = b"\0" + b"\0" * (side * 3)
data = zlib.compressobj(9)
body = b"".join(data.compress(row) for _ in range(64)) + data.flush()
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", body) + chunk(b"IEND", b""))
PY
items=$(python3 - "$home/files" <<'PY'
import base64, json, os, sys, uuid
folder = sys.argv[1]
names = sorted(os.listdir(folder))
items = [{"id": str(uuid.uuid4()).upper(), "path": os.path.join(folder, n), "addedAt": 700000000.5} for n in names]
print(base64.b64encode(json.dumps(items).encode()).decode())
PY
)
cat > "$XDG_CONFIG_HOME/Orvo/defaults.json" <<JSON
{"orvoDefaults": 1, "values": {"onboarded": {"bool": true}, "shelf.items": {"data": "$items"}}}
JSON

. "$(dirname "$0")/x11-windows.sh"
"$orvo" >"$out/orvo.log" 2>&1 & pids+=($!)
orvo_pid=$!
wait_window '^Veyra$' 100 || { echo "FAIL: no island window"; cat "$out/orvo.log"; exit 1; }
# The shelf is loaded at start and its thumbnails asked for: the bomb's,
# refused from its header, is the sign (the pipes are left out at once).
for _ in $(seq 600); do
    grep -q "over the budget:.*bombe.png" "$out/orvo.log" && break
    kill -0 "$orvo_pid" 2>/dev/null || break
    sleep 0.05
done
grep -q "over the budget:.*bombe.png" "$out/orvo.log" || { echo "FAIL: the shelf's thumbnails were never asked for"; cat "$out/orvo.log"; exit 1; }
kill -0 "$orvo_pid" || { echo "FAIL: Orvo ended by itself"; cat "$out/orvo.log"; exit 1; }

start=$(date +%s.%N)
kill -TERM "$orvo_pid"
# Waits up to 10 s (a loaded machine), then judges the time taken.
for _ in $(seq 200); do kill -0 "$orvo_pid" 2>/dev/null || break; sleep 0.05; done
end=$(date +%s.%N)
if kill -0 "$orvo_pid" 2>/dev/null; then
    echo "FAIL: Orvo still runs 10 s after SIGTERM"; cat "$out/orvo.log"; exit 1
fi
took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
echo "Orvo ended $took s after SIGTERM"
# "At once": under a second, or that many times ORVO_TEST_TIME_SCALE where
# everything runs slower (the sanitizer build's leak check at exit).
limit=$(awk -v s="${ORVO_TEST_TIME_SCALE:-1}" 'BEGIN { printf "%.2f", 1.0 * s }')
awk -v t="$took" -v l="$limit" 'BEGIN { exit !(t < l) }' || { echo "FAIL: Orvo took $took s to end (limit $limit s)"; exit 1; }
echo "1 passed, 0 failed"
