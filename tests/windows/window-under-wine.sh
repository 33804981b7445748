#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program's window under Wine: brindle.exe started without arguments opens its main
# window, which is photographed, checked by its title and closed with Ctrl+Q as a user would;
# closing writes the settings file in the prefix's roaming application-data folder. Before the
# picture the window searches the COM test server's account with its SEARCH button, and its list
# must fill. (Without a notes client registered the window would only say that it ends.)
# Runs on an X display (xvfb-run) in the Wine prefix WINEPREFIX, which it prepares when new.
#   window-under-wine.sh BRINDLE_EXE SCREENSHOT_PNG SERVER_DLL STAND_IN_TOOL
set -euo pipefail
usage='usage: window-under-wine.sh BRINDLE_EXE SCREENSHOT_PNG SERVER_DLL STAND_IN_TOOL'
exe=$(realpath "${1:?$usage}") screenshot=${2:?$usage} server=$(realpath "${3:?$usage}") tool=$(realpath "${4:?$usage}")
: "${WINEPREFIX:?the Wine prefix to run in}"
export WINEDEBUG=${WINEDEBUG:--all}

[[ -f $WINEPREFIX/system.reg ]] || { wineboot -i && wineserver -w; }
# A server still ending from an earlier run would take the registrations below with it.
wineserver -w
users=$WINEPREFIX/drive_c/users
find "$users" -path '*/AppData/Roaming/*/brindle/brindle.ini' -delete 2>/dev/null || true

log=$(mktemp)
app_paths='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths'
cleanup() {
    wine reg delete "$app_paths\\ENScript.exe" /f >/dev/null 2>&1 || true
    wine reg delete "$app_paths\\Evernote.exe" /f >/dev/null 2>&1 || true
    wine regsvr32 /s /u "$(winepath -w "$server")" || true
    wineserver -k 2>/dev/null || true
    rm -f "$log"
}
trap cleanup EXIT

# The search's login and term are stored as a search from the command line stores them; the
# window shows them in its edits. The account is the test server's (comserver/TestAccount.h).
export LC_ALL=C.UTF-8
fail() {
    echo "$1" >&2
    exit 1
}
wine regsvr32 /s "$(winepath -w "$server")" || fail "regsvr32 could not register $server"
for name in ENScript.exe Evernote.exe; do
    wine reg add "$app_paths\\$name" /ve /d "$(winepath -w "$tool")" /f >/dev/null || fail "No App Paths entry for $name"
done
rows=$(printf '%s\n' 'pässwört 🔑' | wine "$exe" search --user 'zoë.tester' --password-stdin cafe) \
    || fail "The search from the command line failed"
[[ -n $rows ]] || fail "The search from the command line found no rows"

# The search's phases are logged to stderr, where the window's Qt writes only when told to. Wine
# hands no QT_ variable of Linux to Windows programs; WINEQT_ ones reach them as QT_ ones.
(cd "$(dirname "$exe")" && WINEQT_LOGGING_RULES="brindle.search.debug=true" WINEQT_FORCE_STDERR_LOGGING=1 \
    exec wine "$exe") >"$log" 2>&1 &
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
xdotool mousemove --window "$id" 728 40 click 1 # SEARCH
for _ in $(seq 120); do
    grep -q 'search ended' "$log" && break
    sleep 0.5
done
if ! grep -q 'list filled' "$log"; then
    echo "The window's SEARCH did not fill its list:" >&2
    cat "$log" >&2
    exit 1
fi
sleep 2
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
