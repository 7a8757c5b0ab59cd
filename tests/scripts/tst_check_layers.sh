#!/usr/bin/env bash
# Points scripts/check-layers at small trees, each with one include planted,
# and checks what it answers: its status and the file:line it names.
#   tst_check_layers.sh CHECK_LAYERS SRC_DIR
set -uo pipefail
check=$1
real_src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
n=0

# A tree with one file in each layer and a few service domains, no include.
make_tree() {
    rm -rf "$work/src"
    local f
    for f in shared/Value.h shared/values/Payload.h platform/Window.h design/Color.h \
             services/Services.h services/audio/Audio.h services/usage/Limit.h \
             services/claude/ClaudeLimit.h services/codex/Codex.h \
             island/Model.h island/pages/Page.h settings/panes/Pane.h app/Main.cpp; do
        mkdir -p "$work/src/$(dirname "$f")"
        printf '#pragma once\n' >"$work/src/$f"
    done
}

# case NAME FILE INCLUDE-LINE EXPECTED-STATUS [EXPECTED-TEXT]
# Plants INCLUDE-LINE as line 2 of FILE (FILE is made when missing).
case_() {
    local name=$1 file=$2 line=$3 status=$4 text=${5-}
    n=$((n + 1))
    make_tree
    mkdir -p "$work/src/$(dirname "$file")"
    printf '#pragma once\n%s\n' "$line" >"$work/src/$file"
    local out got
    out=$("$check" "$work/src" 2>&1)
    got=$?
    if [ "$got" -ne "$status" ]; then
        echo "FAIL $name: status $got, expected $status"; echo "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    elif [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
        echo "FAIL $name: no \"$text\" in:"; echo "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    elif [ "$status" -eq 0 ] && [ -n "$out" ]; then
        echo "FAIL $name: a clean tree printed:"; echo "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

case_ "downward include"            island/Model.h '#include "services/audio/Audio.h"' 0
case_ "own layer"                   island/Model.h '#include "island/pages/Page.h"' 0
case_ "system header"               shared/Value.h '#include <QString>' 0
case_ "unknown header"              shared/Value.h '#include "zstd.h"' 0
case_ "shared reaches services"     shared/Value.h '#include "services/audio/Audio.h"' 1 \
      "src/shared/Value.h:2: shared (layer 1) includes services/audio/Audio.h"
case_ "upward bare name"            shared/Value.h '#include "Model.h"' 1 "src/shared/Value.h:2: shared (layer 1)"
case_ "downward bare name"          island/Model.h '#include "Value.h"' 1 \
      "src/island/Model.h:2: \"Value.h\" is shared/Value.h, not of this file's folder"
case_ "bare name of a subfolder"    island/Model.h '#include "Page.h"' 1 "not of this file's folder"
case_ "upward relative path"        shared/Value.h '#include "../island/Model.h"' 1 "src/shared/Value.h:2:"
case_ "upward angle brackets"       shared/Value.h '#include <island/Model.h>' 1 "src/shared/Value.h:2:"
case_ "indented directive"          shared/values/Payload.h '  #  include "design/Color.h"' 1 \
      "src/shared/values/Payload.h:2:"
case_ "services reach the island"   services/audio/Audio.h '#include "island/Model.h"' 1 "src/services/audio/Audio.h:2:"
case_ "settings reach the app"      settings/panes/Pane.h '#include "app/Main.cpp"' 1 "src/settings/panes/Pane.h:2:"
case_ "design reaches platform"     design/Color.h '#include "platform/Window.h"' 1 "do not include each other"
case_ "platform reaches design"     platform/Window.h '#include "design/Color.h"' 1 "do not include each other"
case_ "domain reaches a domain"     services/audio/Audio.h '#include "services/claude/ClaudeLimit.h"' 1 \
      "src/services/audio/Audio.h:2: services/audio includes services/claude/ClaudeLimit.h"
case_ "domain reaches by bare name" services/audio/Audio.h '#include "Codex.h"' 1 "src/services/audio/Audio.h:2:"
case_ "domain reaches the root"     services/audio/Audio.h '#include "services/Services.h"' 1 "composition root"
case_ "domain reaches usage"        services/audio/Audio.h '#include "services/usage/Limit.h"' 0
case_ "root reaches every domain"   services/Services.h '#include "services/claude/ClaudeLimit.h"' 0
case_ "codex reaches claude"        services/codex/Codex.h '#include "services/claude/ClaudeLimit.h"' 1 \
      "services/codex includes services/claude/ClaudeLimit.h"
case_ "claude reaches codex"        services/claude/ClaudeLimit.h '#include "services/codex/Codex.h"' 1 \
      "services/claude includes services/codex/Codex.h"

# A bare name is the including file's own first: a shared Model.h beside the
# including file wins over the island's.
n=$((n + 1))
make_tree
printf '#pragma once\n' >"$work/src/shared/Model.h"
printf '#pragma once\n#include "Model.h"\n' >"$work/src/shared/Value.h"
if out=$("$check" "$work/src" 2>&1) && [ -z "$out" ]; then
    echo "ok   own folder first"
else
    echo "FAIL own folder first:"; echo "$out" | sed 's/^/    /'; failures=$((failures + 1))
fi

# Two folders that hold the same bare name: the answer would hang on the order
# of the include path, so it fails and names both.
n=$((n + 1))
make_tree
printf '#pragma once\n' >"$work/src/design/Model.h"
printf '#pragma once\n#include "Model.h"\n' >"$work/src/settings/panes/Pane.h"
out=$("$check" "$work/src" 2>&1)
if [ $? -eq 1 ] && grep -q 'ambiguous (design/Model.h, island/Model.h)' <<<"$out"; then
    echo "ok   ambiguous bare name"
else
    echo "FAIL ambiguous bare name:"; echo "$out" | sed 's/^/    /'; failures=$((failures + 1))
fi

# Every fault is listed, one line each, not only the first.
n=$((n + 1))
make_tree
printf '#pragma once\n#include "design/Color.h"\n#include <QString>\n#include "app/Main.cpp"\n' >"$work/src/shared/Value.h"
out=$("$check" "$work/src" 2>/dev/null)
if [ "$(grep -c '^src/shared/Value.h:[24]: ' <<<"$out")" -eq 2 ]; then
    echo "ok   every fault listed"
else
    echo "FAIL every fault listed:"; echo "$out" | sed 's/^/    /'; failures=$((failures + 1))
fi

# The program's own tree holds none.
n=$((n + 1))
if out=$("$check" "$real_src" 2>&1); then
    echo "ok   the program's tree"
else
    echo "FAIL the program's tree:"; echo "$out" | sed 's/^/    /'; failures=$((failures + 1))
fi

echo "$((n - failures)) of $n cases pass"
[ "$failures" -eq 0 ]
