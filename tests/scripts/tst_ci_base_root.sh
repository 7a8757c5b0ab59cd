#!/usr/bin/env bash
# scripts/ci-base-root from nothing and from every broken cache, with a
# stand-in for mmdebstrap that writes its output as the real one does: the
# format named by --format, else chosen from the target's name (a name it does
# not know gives a directory), and nothing usable when it fails.
#   tst_ci_base_root.sh CI_BASE_ROOT
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
n=0

cat >"$work/mmdebstrap" <<'STUB'
#!/usr/bin/env bash
set -eu
format=auto
target=
for arg in "$@"; do
    case $arg in
        --format=*) format=${arg#--format=} ;;
        -*) ;;
        *) target=$arg ;;   # the last plain argument is the target
    esac
done
echo "$target" >>"$STUB_CALLS"
[ -z "${STUB_FAIL-}" ] || { echo "E: cannot reach the mirror" >&2; exit 1; }
if [ "$format" = auto ]; then
    case $target in *.tar) format=tar ;; *) format=directory ;; esac
fi
root=$(mktemp -d)
mkdir -p "$root/usr/bin" "$root/etc"
echo '#!/bin/sh' >"$root/usr/bin/make"
echo 'VERSION_CODENAME=bookworm' >"$root/etc/os-release"
case $format in
    tar) tar -C "$root" -cf "$target" . ;;
    directory) mkdir -p "$target" && cp -a "$root/." "$target/" ;;
esac
rm -rf "$root"
STUB
chmod +x "$work/mmdebstrap"

# case NAME PLANT EXPECTED-STATUS EXPECTED-CALLS [EXPECTED-TEXT] [STUB_FAIL]
#   PLANT: none | dir | empty | truncated | good | old
case_() {
    local name=$1 plant=$2 status=$3 calls=$4 text=${5-} fail=${6-}
    n=$((n + 1))
    local cache=$work/$name
    rm -rf "$cache" && mkdir -p "$cache"
    local base=$cache/bookworm-base.tar
    case $plant in
        dir) mkdir -p "$base/usr/bin" && touch "$base/usr/bin/make" ;;
        empty) : >"$base" ;;
        truncated|good|old)
            mkdir -p "$work/r/usr/bin" && touch "$work/r/usr/bin/make" && head -c 300000 /dev/urandom >"$work/r/usr/bin/big"
            tar -C "$work/r" -cf "$base" . && rm -rf "$work/r"
            [ "$plant" != truncated ] || truncate -s 1000 "$base"
            [ "$plant" != old ] || touch -d '10 days ago' "$base" ;;
    esac
    : >"$work/calls"
    local out got
    out=$(STUB_CALLS=$work/calls STUB_FAIL=$fail ORVO_CI_CACHE=$cache MMDEBSTRAP=$work/mmdebstrap "$script" 2>&1)
    got=$?
    local made
    made=$(wc -l <"$work/calls")
    if [ "$got" -ne "$status" ]; then
        echo "FAIL $name: status $got, expected $status"; echo "$out" | sed 's/^/    /'; failures=$((failures + 1)); return
    fi
    if [ "$made" -ne "$calls" ]; then
        echo "FAIL $name: mmdebstrap ran $made times, expected $calls"; failures=$((failures + 1)); return
    fi
    if [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
        echo "FAIL $name: no '$text' in:"; echo "$out" | sed 's/^/    /'; failures=$((failures + 1)); return
    fi
    if [ "$status" -eq 0 ]; then
        # What it printed is the archive, a readable tar of a root, and nothing is left beside it.
        if [ "$(tail -n 1 <<<"$out")" != "$base" ] || [ ! -f "$base" ] || ! tar -tf "$base" | grep -x './usr/bin/make' >/dev/null; then
            echo "FAIL $name: no tar archive of a root at $base"; echo "$out" | sed 's/^/    /'; failures=$((failures + 1)); return
        fi
    elif [ -e "$base" ] || compgen -G "$cache/bookworm-base.*.tar" >/dev/null; then
        echo "FAIL $name: a failed run left something at the cache's path"; failures=$((failures + 1)); return
    fi
    echo "ok   $name"
}

case_ first-run   none      0 1 "making the bare Debian 12 root"
case_ directory   dir       0 1 "is a directory: making it again"
case_ empty-file  empty     0 1 "is an empty file: making it again"
case_ truncated   truncated 0 1 "not a readable tar archive"
case_ kept        good      0 0
case_ week-old    old       0 1 "older than a week"
case_ mirror-down none      1 1 "mmdebstrap failed" 1
case_ broken-and-mirror-down dir 1 1 "mmdebstrap failed" 1

# A second run after a first from nothing keeps what the first made.
n=$((n + 1))
cache=$work/twice
if ORVO_CI_CACHE=$cache STUB_CALLS=$work/calls MMDEBSTRAP=$work/mmdebstrap "$script" >/dev/null 2>&1 \
    && : >"$work/calls" \
    && ORVO_CI_CACHE=$cache STUB_CALLS=$work/calls MMDEBSTRAP=$work/mmdebstrap "$script" >/dev/null 2>&1 \
    && [ "$(wc -l <"$work/calls")" -eq 0 ]; then
    echo "ok   second run"
else
    echo "FAIL second run: the archive of the first was not kept"; failures=$((failures + 1))
fi

echo "$((n - failures)) of $n cases pass"
[ "$failures" -eq 0 ]
