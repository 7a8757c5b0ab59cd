#!/bin/sh
# Runs a command on an X server of its own (Xvfb) and stops the server after.
# The server picks a free display number itself (-displayfd): it takes the
# first number it can listen on, so tests, benchmarks or other sessions
# starting servers at the same moment never share one. (`xvfb-run -a` looks
# for a free number by its lock file, then starts the server: two started
# together, or a server whose lock file is not in this /tmp, can meet on the
# same number, and one of them then runs without a display.)
# Usage: xvfb.sh "<server arguments>" <command> [args…]
server_args=$1
shift
dir=$(mktemp -d)
# shellcheck disable=SC2086 # the server's arguments are words
Xvfb -displayfd 3 -nolisten tcp $server_args 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
# The number is written once the server accepts connections.
for _ in $(seq 400); do
    [ -s "$dir/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$dir/display" ]; then
    echo "xvfb.sh: Xvfb did not start" >&2
    cat "$dir/xvfb.log" >&2
    kill "$server" 2>/dev/null
    rm -rf "$dir"
    exit 1
fi
DISPLAY=:$(cat "$dir/display")
export DISPLAY
status=0
"$@" || status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
