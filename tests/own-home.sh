#!/bin/sh
# own-home.sh <folder> <command…>
# Runs a test with a home of its own, emptied at each run: its settings file,
# keyrings and caches are its alone. Tests that run side by side (other test
# executables, other checkouts) would otherwise write the same settings file,
# and each sees the others' writes arrive as outside edits.
home=$1
shift
rm -rf "$home" && mkdir -p "$home" || exit 1
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    XDG_STATE_HOME=$home/.local/state exec "$@"
