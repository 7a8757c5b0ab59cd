#!/bin/sh
# Runs one command inside the current X display (started by xvfb.sh) with a
# compositing manager, as the live island has on a desktop; stops it after.
# Usage: x11-session.sh <command> [args…]
xcompmgr >/dev/null 2>&1 &
compositor=$!
sleep 0.3
"$@"
status=$?
kill "$compositor" 2>/dev/null
wait "$compositor" 2>/dev/null
exit $status
