#!/usr/bin/env bash
# The time of one whole snapshot run, as `make snapshot` does it: start-up,
# the demo services, the 31 scenes and the icon sheet written as PNG files
# (offscreen, software backend), exit. Budget: under 10 s for the 32 files.
# Wall-clock time of each run; best, median and worst of RUNS runs (5).
#   snapshot_run.sh <build folder>
set -euo pipefail
build=$(realpath "${1:-build-bench}")
runs=${RUNS:-5}
budget_ms=10000

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work LC_ALL=C.UTF-8

times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$build/bin/orvo" --snapshot "$work/captures" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
done
files=$(find "$work/captures" -name '*.png' | wc -l)

printf '%s\n' "${times[@]}" | sort -n | awk -v runs="$runs" -v files="$files" -v budget="$budget_ms" '
    { t[NR] = $1 }
    END {
        verdict = (t[runs] < budget && files == 32) ? "within budget" : "OVER BUDGET or files missing"
        printf "whole --snapshot run, %d files: best %.2f s, median %.2f s, worst %.2f s over %d runs (budget %.0f s: %s)\n",
               files, t[1] / 1000, t[int((runs + 1) / 2)] / 1000, t[runs] / 1000, runs, budget / 1000, verdict
    }'
