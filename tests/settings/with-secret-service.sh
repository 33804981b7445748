#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command in a D-Bus session of its own on which a fresh GNOME Keyring, unlocked with a
# throwaway password, serves the Secret Service. Nothing of the user's own session or keyring is
# reached: the keyring's files, the bus and the runtime folder live in a scratch folder.
set -euo pipefail

if [[ "${1:-}" != --inside-session ]]; then
    exec dbus-run-session -- "$0" --inside-session "$@"
fi
shift

scratch=$(mktemp -d)
keyring=
cleanup() {
    [[ -n "$keyring" ]] && kill "$keyring" 2>/dev/null && wait "$keyring" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
export XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config
mkdir -m 700 -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"

# Given the password on standard input, the daemon makes the "login" keyring with it and leaves it
# unlocked, so storing never asks anybody anything.
printf %s throwaway | gnome-keyring-daemon --foreground --unlock --components=secrets >"$scratch/keyring.log" 2>&1 &
keyring=$!

# Until the daemon owns its name, a call would have the bus start a second, locked keyring.
has_owner() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}
for ((tries = 0; tries < 100; tries++)); do
    has_owner && break
    kill -0 "$keyring" 2>/dev/null || { cat "$scratch/keyring.log" >&2; exit 1; }
    sleep 0.1
done
has_owner || { echo "with-secret-service: the keyring did not come up" >&2; cat "$scratch/keyring.log" >&2; exit 1; }

"$@"
