#!/usr/bin/env bash
# Codex's session logs: one 200 MB log (plain, then zstd), scanned by the
# reader the service uses, against `zstdcat | tail -1` on the same file.
# Prints the time of each and the reader's peak resident memory, which must
# stay small and the same whatever the log's size (the log is read line by
# line, the compressed one through libzstd's streaming decoder).
# Usage: bench/codex-logs.sh <build folder> [megabytes]
set -euo pipefail
build=${1:-build-bench}
megabytes=${2:-200}
scan="$build/bin/codex_log_scan"
if [ ! -x "$scan" ]; then
    echo "codex-logs: $scan is missing (build with -DORVO_BUILD_BENCH=ON)" >&2
    exit 1
fi
for tool in zstd /usr/bin/time python3; do
    command -v "$tool" >/dev/null || { echo "codex-logs: $tool is needed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
day="$work/home/sessions/2025/10/01"
mkdir -p "$day"
python3 - "$day/rollout-2025-10-01T10-00-00-bench.jsonl" "$megabytes" <<'PY'
import random, sys
path, megabytes = sys.argv[1], int(sys.argv[2])
random.seed(7)
limit = megabytes * 1024 * 1024
written = 0
i = 0
with open(path, "w") as out:
    while written < limit:
        i += 1
        if i % 50 == 0:
            line = ('{"timestamp":"2030-01-01T00:00:%02d.123Z","type":"event_msg","payload":{"type":"token_count",'
                    '"rate_limits":{"primary":{"used_percent":%d,"window_minutes":300,"resets_at":4102444800},'
                    '"secondary":{"used_percent":12,"window_minutes":10080}}}}' % (i % 60, i % 100))
        else:
            text = "".join(random.choice("abcdefghij klmnop") for _ in range(random.randint(80, 600)))
            line = '{"type":"response_item","payload":{"role":"assistant","text":"%s"}}' % text
        out.write(line + "\n")
        written += len(line) + 1
PY
plain="$day/rollout-2025-10-01T10-00-00-bench.jsonl"
echo "log: $(du -m "$plain" | cut -f1) MB plain"

measure() { # label, command…
    local label=$1; shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out" 2>/dev/null || true
    read -r seconds kilobytes <"$work/time"
    printf '%-28s %6.2f s  peak %6d KB  %s\n' "$label" "$seconds" "$kilobytes" "$(head -c 60 "$work/out" | tr '\n' ' ')"
}

measure "reader, plain" "$scan" "$work/home"
zstd -q -3 --rm "$plain" -o "$plain.zst"
echo "log: $(du -m "$plain.zst" | cut -f1) MB compressed"
measure "reader, zstd" "$scan" "$work/home"
measure "zstdcat | tail -1" sh -c "zstdcat '$plain.zst' | tail -1"

# Memory stays flat: a log ten times smaller peaks at about the same.
small="$work/small/sessions/2025/10/01"
mkdir -p "$small"
(zstdcat "$plain.zst" || true) | head -c $((megabytes * 1024 * 1024 / 10)) >"$small/rollout-small.jsonl"
zstd -q -3 --rm "$small/rollout-small.jsonl" -o "$small/rollout-small.jsonl.zst"
measure "reader, zstd, 1/10 size" "$scan" "$work/small"
