# The start every end-to-end script shares (sourced first, then
# `e2e_enter "<Xvfb screen>" "<tools>" "$@"`): its own X server and session
# bus, a private home, and the processes it starts stopped when it ends.

e2e_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Outside: checks the tools (Xvfb and dbus-run-session always), then runs the
# calling script again with the same arguments on an Xvfb of its own (the
# server options $1) inside a private session bus. Inside that run: returns.
e2e_enter() {
    [ -n "${ORVO_E2E_INNER:-}" ] && return 0
    local screen=$1 tool
    for tool in Xvfb dbus-run-session $2; do
        command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
    done
    shift 2
    ORVO_E2E_INNER=1 exec "$e2e_here/xvfb.sh" "$screen" dbus-run-session -- "$0" "$@"
}

# What the script starts goes in `pids`; each is stopped when it ends, with
# the signal in `e2e_stop_signal` (TERM unless the script says otherwise).
pids=()
e2e_stop_signal=TERM
e2e_cleanup() {
    local p
    for p in "${pids[@]}"; do kill "-$e2e_stop_signal" "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap e2e_cleanup EXIT

# A private home in $home (settings, data, cache), with the settings file
# $1 when given, and Qt on the X server as the live island runs.
e2e_home() {
    home=$(mktemp -d)
    export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
    mkdir -p "$XDG_CONFIG_HOME/Orvo"
    [ -z "${1:-}" ] || printf '%s\n' "$1" >"$XDG_CONFIG_HOME/Orvo/defaults.json"
    export QT_QPA_PLATFORM=xcb QSG_RENDER_LOOP=basic LC_ALL=C.UTF-8
}
