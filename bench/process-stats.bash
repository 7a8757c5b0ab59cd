# Figures of a running process read from /proc, for the bench scripts
# (sourced, not run: bench/run only runs the *.sh files).

# Context switches of every thread of $1, voluntary and involuntary.
switches() {
    local total=0 v
    for s in /proc/"$1"/task/*/status; do
        v=$(awk '/ctxt_switches/ { n += $2 } END { print n + 0 }' "$s" 2>/dev/null) || v=0
        total=$((total + v))
    done
    echo "$total"
}

# User + system clock ticks of $1 (0 once it has gone).
cpu_ticks() { awk '{ print $14 + $15 }' /proc/"$1"/stat 2>/dev/null || echo 0; }

# Resident memory of $1 in KiB.
rss_kib() { awk '/^VmRSS/ { print $2 }' /proc/"$1"/status; }

# Proportional set size of $1 in KiB (shared pages split among their users).
pss_kib() { awk '/^Pss:/ { print $2 }' /proc/"$1"/smaps_rollup; }
