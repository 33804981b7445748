#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The demo as `make run` prepares it, through the real programs: the demo files are written,
# the client registered, the account created and the notes imported; `brindle tags` then logs
# in through App Paths and the client, and showNotes finds the notes of a tag with quotes.
# Usage: demo-end-to-end.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

"$source_dir/scripts/generate-demo-enex" "$work/demo" >/dev/null
notes="$build/src/localclient/program/brindle-notes"
"$notes" register >/dev/null
printf 'demo pw\n' | "$notes" add-account demo --password-stdin >/dev/null
"$notes" import demo "$work"/demo/*.enex >/dev/null

tags=$(printf 'demo pw\n' | "$build/src/app/brindle" tags --user demo --password-stdin)
count=$(printf '%s\n' "$tags" | wc -l)
((count > 1500 && count <= 2000)) || { echo "unexpected tag count $count"; exit 1; }
grep -qx 'Ref-"Best of" lists' <<<"$tags" || { echo "the quoted demo tag is missing"; exit 1; }
[[ -f "$XDG_DATA_HOME/CorvanexInc/notes/notes.sqlite" && ! -e "$XDG_CONFIG_HOME/CorvanexInc/notes" ]] || { echo "the store is not in the data folder"; exit 1; }

shown=$("$notes" showNotes /q 'tag:"Ref-"Best of" lists"')
[[ "$(tail -n1 <<<"$shown")" == '1 note matches tag:"Ref-"Best of" lists"' ]] || { echo "$shown"; exit 1; }
echo "demo: $count tags; showNotes found the quoted tag's note"
