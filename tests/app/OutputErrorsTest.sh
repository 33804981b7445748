#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Output that is lost is a failure: each command, its standard output on a full device, says
# "write error" with the reason on standard error and exits 1, and the same command into a
# pipe that works exits 0.
set -u
enex="$(cd "$(dirname "$0")" && pwd)/../support/data/Garden.enex"
brindle=$1
notes=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CONFIG_DIRS="$work/no-system-config"
unset DISPLAY WAYLAND_DISPLAY

printf 'robotics\ngarden tools\n' >"$work/tags.txt"
"$notes" register >/dev/null || fail "brindle-notes register failed"
printf 'pw\n' | "$notes" add-account first --password-stdin >/dev/null || fail "add-account failed"
"$notes" import first "$enex" >/dev/null || fail "import failed"

# Each case: a name, then the command; standard input is "pw" for the ones that read a password.
cases=(
    "brindle --help|$brindle --help"
    "brindle --version|$brindle --version"
    "brindle search --tags-file|$brindle search --tags-file $work/tags.txt --report $work/report.txt robotics"
    "brindle tags|$brindle tags --user first --password-stdin"
    "brindle-notes --help|$notes --help"
    "brindle-notes tags|$notes tags first"
    "brindle-notes notebooks|$notes notebooks first"
    "brindle-notes import|$notes import first $enex"
    "brindle-notes add-account|$notes add-account second-\$RANDOM --password-stdin"
)
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    command=${entry#*|}
    eval "printf 'pw\n' | $command" >/dev/null 2>"$work/ok-errors" || fail "$name failed into /dev/null: $(cat "$work/ok-errors")"
    eval "printf 'pw\n' | $command" >/dev/full 2>"$work/errors"
    status=$?
    [[ $status == 1 ]] || fail "$name into /dev/full exited $status, not 1"
    grep -q 'write error: No space left on device' "$work/errors" || fail "$name into /dev/full said: $(cat "$work/errors")"
done
echo "every command reports output lost to a full device"
