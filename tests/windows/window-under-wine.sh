#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program's window under Wine: brindle.exe started without arguments opens its main
# window, which is photographed, checked by its title and closed with Ctrl+Q as a user would;
# closing writes the settings file in the prefix's roaming application-data folder.
# Runs on an X display (xvfb-run) in the Wine prefix WINEPREFIX, which it prepares when new.
#   window-under-wine.sh BRINDLE_EXE SCREENSHOT_PNG
set -euo pipefail
exe=$(realpath "$1") screenshot=$2
: "${WINEPREFIX:?the Wine prefix to run in}"
export WINEDEBUG=${WINEDEBUG:--all}

[[ -f $WINEPREFIX/system.reg ]] || { wineboot -i && wineserver -w; }
users=$WINEPREFIX/drive_c/users
find "$users" -path '*/AppData/Roaming/*/brindle/brindle.ini' -delete 2>/dev/null || true

log=$(mktemp)
trap 'wineserver -k 2>/dev/null || true; rm -f "$log"' EXIT
(cd "$(dirname "$exe")" && exec wine "$exe") >"$log" 2>&1 &
program=$!

# Wine and the statically linked Qt take a while to start the first time in a fresh prefix.
id=
for _ in $(seq 240); do
    id=$(xdotool search --name '^Brindle - ' 2>/dev/null | head -1 || true)
    [[ -n $id ]] && break
    if ! kill -0 "$program" 2>/dev/null; then
        echo "brindle.exe ended before its window opened:" >&2
        cat "$log" >&2
        exit 1
    fi
    sleep 0.5
done
if [[ -z $id ]]; then
    echo "No window titled \"Brindle - ...\" within two minutes" >&2
    cat "$log" >&2
    exit 1
fi
# Time to lay out and paint the list and the turning cloud.
sleep 3
mkdir -p "$(dirname "$screenshot")"
import -window root "$screenshot"

title=$(xdotool getwindowname "$id")
if [[ $title != "Brindle - Corvanex, Inc."* ]]; then
    echo "The window's title is \"$title\"" >&2
    exit 1
fi

xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 60); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$program" 2>/dev/null; then
    echo "brindle.exe is still running after Ctrl+Q" >&2
    exit 1
fi
status=0
wait "$program" || status=$?
if ((status != 0)); then
    echo "brindle.exe ended with exit code $status:" >&2
    cat "$log" >&2
    exit 1
fi

ini=$(find "$users" -path '*/AppData/Roaming/*/brindle/brindle.ini' | head -1)
if [[ -z $ini ]]; then
    echo "Closing the window wrote no brindle.ini under $users/*/AppData/Roaming" >&2
    exit 1
fi
echo "window \"$title\" opened and closed; settings in ${ini#"$WINEPREFIX"/}; screenshot $screenshot"
