#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A full disk, for real: the store on a small tmpfs of a private mount namespace, filled to the
# last byte. The commands that only read and the search's login then say that the disk is full,
# not "disk I/O error". Skipped (exit 77) where no mount namespace can be made.
# Usage: full-disk.sh BUILD_DIR
set -uo pipefail
enex="$(cd "$(dirname "$0")" && pwd)/../../support/data/Garden.enex"
build=$1
if [[ ${BRINDLE_IN_NAMESPACE:-} != 1 ]]; then
    unshare --map-root-user --mount true 2>/dev/null || { echo "no mount namespace here"; exit 77; }
    BRINDLE_IN_NAMESPACE=1 exec unshare --map-root-user --mount bash "$0" "$@"
fi
fail() { echo "FAIL: $*" >&2; exit 1; }
disk=$(mktemp -d)
trap 'umount "$disk"; rm -rf "$disk"' EXIT
mount -t tmpfs -o size=2m tmpfs "$disk" || { echo "cannot mount a tmpfs"; exit 77; }
export XDG_CONFIG_HOME="$disk/config" XDG_DATA_HOME="$disk/data" XDG_CONFIG_DIRS="$disk/no-system-config"
unset DISPLAY WAYLAND_DISPLAY
notes="$build/src/localclient/program/brindle-notes"
brindle="$build/src/app/brindle"

"$notes" register >/dev/null || fail "register failed"
printf 'pw\n' | "$notes" add-account ada --password-stdin >/dev/null || fail "add-account failed"
"$notes" import ada "$enex" >/dev/null || fail "import failed"
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
[[ $(df --output=avail -k "$disk" | tail -n1 | tr -d ' ') == 0 ]] || fail "the disk did not fill"

for command in "$notes tags ada" "$notes notebooks ada" "$brindle tags --user ada --password-stdin"; do
    errors=$(printf 'pw\n' | $command 2>&1 >/dev/null)
    status=$?
    [[ $status == 1 ]] || fail "$command on a full disk exited $status: $errors"
    grep -q 'the disk is full' <<<"$errors" || fail "$command on a full disk said: $errors"
done
echo "a full disk is named as such"
