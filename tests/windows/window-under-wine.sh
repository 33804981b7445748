#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program's window under Wine: brindle.exe started without arguments opens its main
# window, which is photographed, checked by its title and closed with Ctrl+Q as a user would;
# closing writes the settings file in the prefix's roaming application-data folder. Before the
# picture the window searches the COM test server's account with its SEARCH button, and its list
# must fill, and SHOW NOTES must start the client's tool for the selected tag. (Without a notes
# client registered the window would only say that it ends.) Started
# again from a terminal, by the console twin brindle.com beside it, it closes the same way on
# Ctrl+C in that terminal (SIGINT, a console event to Windows, which the twin passes on to the
# window as a close).
# Runs on an X display (xvfb-run) in the Wine prefix WINEPREFIX, which it prepares when new, at
# the display scaling BRINDLE_WINE_DPI gives (96, the default, is 100 %; 144 is 150 %).
#   window-under-wine.sh BRINDLE_EXE SCREENSHOT_PNG SERVER_DLL STAND_IN_TOOL
set -euo pipefail
usage='usage: window-under-wine.sh BRINDLE_EXE SCREENSHOT_PNG SERVER_DLL STAND_IN_TOOL'
exe=$(realpath "${1:?$usage}") screenshot=${2:?$usage} server=$(realpath "${3:?$usage}") tool=$(realpath "${4:?$usage}")
: "${WINEPREFIX:?the Wine prefix to run in}"
export WINEDEBUG=${WINEDEBUG:--all}

[[ -f $WINEPREFIX/system.reg ]] || { wineboot -i && wineserver -w; }
# A server still ending from an earlier run would take the registrations below with it.
wineserver -w
# The scaling Windows' display settings set (and winecfg, in the second key), read at start.
dpi=${BRINDLE_WINE_DPI:-96}
for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
done
# Windows' "Arial" and "Verdana" are not Wine's; the faces fontconfig gives them on Linux stand in
# for them, as Windows users see those shapes rather than Wine's serif fallback.
replacements='HKCU\Software\Wine\Fonts\Replacements'
wine reg add "$replacements" /v Arial /d "Liberation Sans" /f >/dev/null
wine reg add "$replacements" /v Verdana /d "DejaVu Sans" /f >/dev/null
# at X Y: a point of the window at 100 %, where it is at this scaling.
at() { echo $(($1 * dpi / 96)) $(($2 * dpi / 96)); }
users=$WINEPREFIX/drive_c/users
fail() {
    echo "$1" >&2
    exit 1
}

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
wine regsvr32 /s "$(winepath -w "$server")" || fail "regsvr32 could not register $server"
for name in ENScript.exe Evernote.exe; do
    wine reg add "$app_paths\\$name" /ve /d "$(winepath -w "$tool")" /f >/dev/null || fail "No App Paths entry for $name"
done
rows=$(printf '%s\n' 'pässwört 🔑' | wine "$exe" search --user 'zoë.tester' --password-stdin cafe) \
    || fail "The search from the command line failed"
[[ -n $rows ]] || fail "The search from the command line found no rows"

# The search's phases are logged to stderr, where the window's Qt writes only when told to. Wine
# hands no QT_ variable of Linux to Windows programs; WINEQT_ ones reach them as QT_ ones.
# start_window [PROGRAM]: brindle.exe, or the console twin that starts it
start_window() {
    local starter=${1:-$exe}
    (cd "$(dirname "$exe")" && BRINDLE_TEST_COMMAND_LINE_RECORD='C:\recorded-command-line.txt' WINEQT_LOGGING_RULES="brindle.search.debug=true" WINEQT_FORCE_STDERR_LOGGING=1 \
        exec wine "$starter") >"$log" 2>&1 &
    program=$!
    # Wine and the statically linked Qt take a while to start the first time in a fresh prefix.
    id=
    for _ in $(seq 240); do
        id=$(xdotool search --name '^Brindle - ' 2>/dev/null | head -1 || true)
        [[ -n $id ]] && break
        kill -0 "$program" 2>/dev/null || fail "brindle.exe ended before its window opened: $(cat "$log")"
        sleep 0.5
    done
    [[ -n $id ]] || fail "No window titled \"Brindle - ...\" within two minutes: $(cat "$log")"
    # Time to lay out and paint the list and the turning cloud.
    sleep 3
}

# The program must end by itself, with exit code 0, having written its settings file while it
# closed (the file is taken away first).
forget_settings() {
    find "$users" -path '*/AppData/Roaming/*/brindle/brindle.ini' -delete
}
expect_closed_by() {
    for _ in $(seq 60); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.5
    done
    kill -0 "$program" 2>/dev/null && fail "brindle.exe is still running after $1"
    local status=0
    wait "$program" || status=$?
    ((status == 0)) || fail "brindle.exe ended with exit code $status after $1: $(cat "$log")"
    ini=$(find "$users" -path '*/AppData/Roaming/*/brindle/brindle.ini' | head -1)
    [[ -n $ini ]] || fail "Closing the window on $1 wrote no brindle.ini under $users/*/AppData/Roaming"
}

start_window
xdotool mousemove --window "$id" $(at 728 40) click 1 # SEARCH
for _ in $(seq 120); do
    grep -q 'search ended' "$log" && break
    sleep 0.5
done
grep -q 'list filled' "$log" || fail "The window's SEARCH did not fill its list: $(cat "$log")"
sleep 2
mkdir -p "$(dirname "$screenshot")"
import -window root "$screenshot"
# SHOW NOTES starts the client's command-line tool (the stand-in, which writes down its command
# line) for the tag the search selected.
record=$WINEPREFIX/drive_c/recorded-command-line.txt
rm -f "$record"
xdotool mousemove --window "$id" $(at 728 112) click 1 # SHOW NOTES
for _ in $(seq 60); do
    [[ -s $record ]] && break
    sleep 0.5
done
[[ -s $record ]] || fail "SHOW NOTES started no command-line tool: $(cat "$log")"
grep -q 'showNotes /q "tag:\\"Café\\""' "$record" || fail "SHOW NOTES started the tool with: $(cat "$record")"
title=$(xdotool getwindowname "$id")
[[ $title == "Brindle - Corvanex, Inc."* ]] || fail "The window's title is \"$title\""
xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
forget_settings
xdotool key --clearmodifiers ctrl+q
expect_closed_by Ctrl+Q

start_window "${exe%.exe}.com"
forget_settings
kill -INT "$program"
expect_closed_by "Ctrl+C to brindle.com"

echo "window \"$title\" opened, searched, showed notes and closed on Ctrl+Q and on Ctrl+C; settings in ${ini#"$WINEPREFIX"/};" \
    "screenshot $screenshot"
