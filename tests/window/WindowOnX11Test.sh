#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window on a real X server with a real window manager (Xvfb and openbox), as a desktop
# shows it: the title the window system receives is exactly the window's own caption, and ten
# restarts in a row keep the window's place and size exactly, never growing by the frame the
# window manager draws around it.
# Usage: WindowOnX11Test.sh BRINDLE BRINDLE_NOTES
set -u
brindle=$1
notes=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in Xvfb openbox xprop xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
cleanup() {
    [[ -n "${window:-}" ]] && kill -KILL "$window" 2>/dev/null
    [[ -n "${wm:-}" ]] && kill "$wm" 2>/dev/null
    [[ -n "${xserver:-}" ]] && kill "$xserver" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of its own, on the first free number the server finds.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xserver=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1

export XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/no-system-config" ASAN_OPTIONS=detect_leaks=0
"$notes" register >/dev/null || fail "brindle-notes register failed"
version=$("$brindle" --version | grep -o '[0-9]*\.[0-9]*\.[0-9]*\.[0-9]*' | head -1)
settings="$XDG_CONFIG_HOME/CorvanexInc/brindle/brindle.ini"
mkdir -p "$(dirname "$settings")"
printf '[frmMainSorrel]\nTop=120\nLeft=200\nHeight=640\nWidth=1000\n' >"$settings"

placement() { sed -n '/^\[frmMainSorrel\]/,/^\[/p' "$settings" | grep -E '^(Top|Left|Height|Width)=' | tr '\n' ' '; }
expected=$(placement)

# Starts the window and waits until its start-up has put the version into the caption.
start_window() {
    "$brindle" >/dev/null 2>>"$work/errors" &
    window=$!
    id=
    for _ in $(seq 150); do
        id=$(xdotool search --name "^Brindle - Corvanex, Inc\. - " 2>/dev/null | head -1)
        [[ -n "$id" ]] && break
        sleep 0.1
    done
    [[ -n "$id" ]] || fail "the window did not open: $(cat "$work/errors")"
    sleep 0.5
}

stop_window() {
    kill -TERM "$window"
    wait "$window" || fail "the window did not end cleanly: $(cat "$work/errors")"
    window=
}

start_window
title=$(xprop -id "$id" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
[[ "$title" == "Brindle - Corvanex, Inc. - $version" ]] || fail "the window system shows the title \"$title\""
stop_window

for round in $(seq 10); do
    start_window
    stop_window
    [[ "$(placement)" == "$expected" ]] || fail "restart $round moved the window: $(placement), not $expected"
done
echo "ok"
