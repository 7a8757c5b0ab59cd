#!/usr/bin/env bash
# scripts/check-runpaths on small programs linked with one kind of run path
# each, then on every ELF file the build made.
#   tst_check_runpaths.sh CHECK_RUNPATHS BUILD_DIR
set -uo pipefail
check=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
n=0
printf 'int main(void) { return 0; }\n' >"$work/main.c"

# case NAME EXPECTED-STATUS LINKER-FLAG…
case_() {
    local name=$1 status=$2
    shift 2
    n=$((n + 1))
    rm -rf "$work/tree" && mkdir -p "$work/tree"
    cc "$work/main.c" -o "$work/tree/$name" "$@" || { echo "FAIL $name: cannot link"; failures=$((failures + 1)); return; }
    local out got
    out=$("$check" "$work/tree" 2>&1)
    got=$?
    if [ "$got" -ne "$status" ]; then
        echo "FAIL $name: status $got, expected $status"; echo "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}

case_ none                 0
case_ absolute             0 '-Wl,-rpath,/usr/lib:/opt/x/lib'
case_ origin               0 '-Wl,-rpath,$ORIGIN:$ORIGIN/../lib'
case_ empty-middle         1 '-Wl,-rpath,/usr/lib::/opt/x/lib'
case_ only-colons          1 '-Wl,-rpath,::::'
case_ empty-last           1 '-Wl,-rpath,/usr/lib:'
case_ empty-first-rpath    1 '-Wl,-rpath,:/usr/lib' '-Wl,--disable-new-dtags'
case_ relative             1 '-Wl,-rpath,lib'
case_ relative-dot         1 '-Wl,-rpath,./lib'

# A folder with no ELF file in it is no pass.
n=$((n + 1))
rm -rf "$work/tree" && mkdir -p "$work/tree" && echo text >"$work/tree/readme"
if "$check" "$work/tree" >/dev/null 2>&1; then
    echo "FAIL empty folder: passed"; failures=$((failures + 1))
fi

# The build's own files: the program, its modules, the helper's libraries,
# the tests.
n=$((n + 1))
if ! out=$("$check" "$build" 2>&1); then
    echo "FAIL build tree:"; echo "$out" | sed 's/^/    /'; failures=$((failures + 1))
else
    echo "$out"
fi

echo "$((n - failures)) of $n cases pass"
[ "$failures" -eq 0 ]
