#!/bin/sh
# Runs a test with a home and XDG folders of its own, removed afterwards, so that nothing the
# test, or Qt for it, keeps between runs reaches the real home folder.
home=$(mktemp -d "${TMPDIR:-/tmp}/loadedit-home.XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT
HOME=$home
XDG_CONFIG_HOME=$home/.config
XDG_DATA_HOME=$home/.local/share
XDG_CACHE_HOME=$home/.cache
XDG_STATE_HOME=$home/.local/state
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
"$@"
