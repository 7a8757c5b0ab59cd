#!/usr/bin/env bash
# The helper child's resident memory over 10,000 state lines (it must not
# grow). Real time: a state line at most every 80 ms, so about 15 minutes.
# Usage: bench/tavric-rss.sh <build folder> [lines]
set -euo pipefail
build=${1:-build-bench}
lines=${2:-10000}
driver="$build/bin/tavric_rss_driver"
if [ ! -x "$driver" ]; then
    echo "tavric-rss: $driver is missing (build with -DORVO_BUILD_BENCH=ON)" >&2
    exit 1
fi
"$driver" "$lines"
