#!/usr/bin/env bash
# Latency from a player's change to the island model, through the real
# helper chain, on a private session bus.
#   nowplaying-latency.sh <build folder>
set -euo pipefail
build=$(realpath "${1:-build-bench}")
QT_QPA_PLATFORM=offscreen exec dbus-run-session -- "$build/bin/nowplaying_bench_driver" latency "${CHANGES:-200}"
