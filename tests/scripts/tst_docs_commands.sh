#!/usr/bin/env bash
# Every command README.md and HACKING.md give runs as written: each `make X`
# names a target of the Makefile, each `cmake --build … --target T` a target of
# this build, and each `ctest … -R PATTERN` finds tests with its own options
# (listed, not run) and fails when its filter matches nothing.
#   tst_docs_commands.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src=$1
build=$2
failures=0
n=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
echo 'add_test(some_test true)' >"$scratch/CTestTestfile.cmake"

docs=("$src/README.md" "$src/HACKING.md")
# Command lines: code blocks, and spans in backticks elsewhere.
commands=$(for doc in "${docs[@]}"; do
    awk '/^```/ { inside = !inside; next } inside { print; next } { print }' "$doc" \
        | sed -E 's/&&|\(|\)/\n/g' \
        | grep -oE '(^|`)[[:space:]]*(make|cmake|ctest) [^`#]*' \
        | sed -E 's/^`?[[:space:]]*//; s/[[:space:]]+$//'
done | sort -u)

make_targets=$(make -C "$src" -qp 2>/dev/null | grep -oE '^[a-z][a-z0-9_-]*:' | tr -d : | sort -u)
build_targets=$(cmake --build "$build" --target help 2>/dev/null | sed -nE 's/^([^ :]+):.*/\1/p' | sort -u)
[ -n "$build_targets" ] || fail "the build lists no targets (cmake --build $build --target help)"

while IFS= read -r line; do
    [ -n "$line" ] || continue
    case $line in
        make\ *)
            n=$((n + 1))
            target=$(awk '{ for (i = 2; i <= NF; i++) if ($i !~ /=/ && $i !~ /^-/) { print $i; exit } }' <<<"$line")
            [ -n "$target" ] || continue
            grep -qx -- "$target" <<<"$make_targets" || fail "'$line': the Makefile has no target '$target'" ;;
        cmake\ --build*--target*)
            n=$((n + 1))
            target=$(sed -nE 's/.*--target[ =]([^ ]+).*/\1/p' <<<"$line")
            grep -qx -- "$target" <<<"$build_targets" || fail "'$line': the build has no target '$target'" ;;
        ctest\ *-R*)
            n=$((n + 1))
            pattern=$(sed -nE 's/.*-R[ =]([^ ]+).*/\1/p' <<<"$line")
            grep -q -- '--no-tests=error' <<<"$line" || fail "'$line': without --no-tests=error a filter that matches nothing passes"
            # shellcheck disable=SC2206
            args=(${line#ctest })
            if [ "$pattern" = "…" ] || [ "$pattern" = "..." ]; then
                args=("${args[@]/#…/slack}"); args=("${args[@]/#.../slack}")
            fi
            found=$(cd "$build" && ctest -N "${args[@]}" 2>/dev/null | sed -nE 's/^Total Tests: ([0-9]+)$/\1/p')
            [ "${found:-0}" -gt 0 ] || fail "'$line' finds no test in $build"
            nomatch=("${args[@]}")
            for i in "${!nomatch[@]}"; do
                [ "${nomatch[$i]}" = -R ] && nomatch[$((i + 1))]=NoSuchTestAnywhere
            done
            # Run as written where nothing matches (in a test project of its own,
            # so the suite's logs in $build are not touched): it must fail.
            if (cd "$scratch" && ctest "${nomatch[@]}" >/dev/null 2>&1); then
                fail "'$line' with -R NoSuchTestAnywhere passes"
            fi ;;
    esac
done <<<"$commands"

[ "$n" -gt 0 ] || fail "no command found in ${docs[*]}"
echo "$((n - failures)) of $n documented commands hold"
[ "$failures" -eq 0 ]
