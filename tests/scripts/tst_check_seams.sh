#!/bin/sh
# scripts/check-seams on trees made here, one fault each, then on the
# program's own tree, which must pass.
set -eu
check="$1"
root="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree() {
    rm -rf "$work/t"
    mkdir -p "$work/t/src/services/x" "$work/t/tests"
    printf '#pragma once\nnamespace X {\nvoid fetch();\n}\n' > "$work/t/src/services/x/X.h"
    printf '#include "X.h"\nnamespace X {\nnamespace {\nconstexpr int limit = 3;\nconst char *const name = "x";\n}\nvoid fetch() { static int calls = 0; ++calls; }\n}\n' \
        > "$work/t/src/services/x/X.cpp"
    printf '#include "services/x/X.h"\nvoid test() { X::fetch(); }\n' > "$work/t/tests/tst_x.cpp"
}

expect() { # expect <status> <what the output must hold> <case>
    set +e
    out=$("$check" "$work/t" 2>&1)
    status=$?
    set -e
    if [ "$status" -ne "$1" ] || { [ -n "$2" ] && ! printf "%s" "$out" | grep -q -- "$2"; }; then
        echo "FAIL: $3 (status $status): $out"
        exit 1
    fi
}

tree
expect 0 "" "a clean tree"

tree
printf '#pragma once\nnamespace X {\nvoid fetch();\nvoid setEndpoint(int port);\n}\n' > "$work/t/src/services/x/X.h"
printf 'void test() { X::setEndpoint(1); }\n' >> "$work/t/tests/tst_x.cpp"
expect 1 "X::setEndpoint serves tests" "a namespace setter called by a test"

tree
printf '#pragma once\nclass Y\n{\npublic:\n    static void setProgram(const char *path);\n    void setName(int);\n};\n' > "$work/t/src/services/x/Y.h"
printf 'void test2() { Y::setProgram("p"); }\n' >> "$work/t/tests/tst_x.cpp"
expect 1 "Y::setProgram serves tests" "a static member setter called by a test"

tree
printf 'namespace {\nint counter = 0;\n}\n' >> "$work/t/src/services/x/X.cpp"
expect 1 "mutable global 'counter'" "a mutable global in an unnamed namespace"

tree
printf 'QString chosenProgram = QStringLiteral("secret-tool");\n' >> "$work/t/src/services/x/X.cpp"
expect 1 "mutable global 'chosenProgram'" "a mutable global at file scope"

tree
printf 'std::atomic<bool> flag{true};\n' >> "$work/t/src/services/x/X.cpp"
expect 1 "mutable global 'flag'" "a braced mutable global"

"$check" "$root"
echo "check-seams: all cases pass"
