#!/usr/bin/env bash
# The folder of calendar files with 1,000, 5,000 and 10,000 event files:
# the longest stall of the main thread (budget 16 ms) while it is read, while
# one file changes and while a sync client rewrites every file, and the
# memory the store adds; then a folder of the hostile files that took the
# reader down or held it, which must be read within a second; then 60
# hostile files beside 60 good ones, whose good events must all show within
# a second. $1 is the build folder.
set -euo pipefail
build=${1:-build-bench}
for n in 1000 5000 10000; do
    QT_LOGGING_RULES='*.debug=false' "$build"/bin/calendar_folder_driver "$n"
done
QT_LOGGING_RULES='*.debug=false;*.warning=false' "$build"/bin/calendar_folder_driver hostile
QT_LOGGING_RULES='*.debug=false;*.warning=false' "$build"/bin/calendar_folder_driver mixed 0
QT_LOGGING_RULES='*.debug=false;*.warning=false' "$build"/bin/calendar_folder_driver mixed 60
