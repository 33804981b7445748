#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A new user's first hour through the real programs, with fresh folders and no `register` step:
# the import registers the client and the search logs in; with no App Paths file at all the
# program uses the brindle-notes built beside it; a program with no client anywhere says so in
# plain words and names the fix.
# Usage: first-start.sh BUILD_DIR
set -euo pipefail
enex="$(cd "$(dirname "$0")" && pwd)/../../support/data/Garden.enex"
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CONFIG_DIRS="$work/no-system-config"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
fail() { echo "FAIL: $*" >&2; exit 1; }
notes="$build/src/localclient/program/brindle-notes"
brindle="$build/src/app/brindle"
app_paths="$XDG_CONFIG_HOME/CorvanexInc/AppPaths.ini"

printf 'pw\n' | "$notes" add-account ada --password-stdin >/dev/null
imported=$("$notes" import ada "$enex")
grep -q '^Registered ".*brindle-notes" in ".*AppPaths.ini" as the notes client Brindle uses\.$' <<<"$imported" ||
    fail "the first import did not register the client: $imported"
[[ "$(printf 'pw\n' | "$brindle" tags --user ada --password-stdin)" == $'garden\nroses' ]] ||
    fail "brindle tags after the import"

rm "$app_paths"
[[ "$(printf 'pw\n' | "$brindle" tags --user ada --password-stdin)" == $'garden\nroses' ]] ||
    fail "brindle did not use the brindle-notes built beside it"
[[ ! -e "$app_paths" ]] || fail "a search wrote App Paths"

# A program with no client beside it and no App Paths entry.
mkdir "$work/alone"
cp "$brindle" "$work/alone/brindle"
set +e
errors=$(printf 'pw\n' | "$work/alone/brindle" tags --user ada --password-stdin 2>&1 >/dev/null)
status=$?
set -e
[[ $status == 1 ]] || fail "a program without a client exited $status"
for part in "No notes client was found" "brindle-notes register" "Install Brindle's package"; do
    grep -qF "$part" <<<"$errors" || fail "the message lacks \"$part\": $errors"
done
! grep -q "registry" <<<"$errors" || fail "the message speaks of a registry: $errors"
echo "first start: the import registered the client, the bundled client was found, a missing one was named"
