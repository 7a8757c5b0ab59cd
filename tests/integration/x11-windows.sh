# Finding windows by name, for the end-to-end scripts (sourced).

# Ids of the windows whose name matches the pattern $1, one a line; status 1
# when there is none. xdotool's search ends with an X error when a window it
# lists goes away before it reads the window's name (Qt makes and drops
# short-lived windows while it starts): such a search is made again.
find_windows() {
    local err ids i
    err=$(mktemp)
    for i in $(seq 20); do
        ids=$(xdotool search --name "$1" 2>"$err" || true)
        grep -q 'X Error' "$err" || break
        ids=
    done
    rm -f "$err"
    [ -n "$ids" ] || return 1
    printf '%s\n' "$ids"
}

# Waits until a window named by the pattern $1 exists, for at most $2 tries
# 0.2 s apart.
wait_window() {
    local i
    for i in $(seq "$2"); do
        find_windows "$1" >/dev/null && return 0
        sleep 0.2
    done
    return 1
}
