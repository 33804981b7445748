#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window on a Wayland display with no X server, as on Debian's GNOME session: a headless
# Weston of its own. The program opens its window there and ends cleanly; the window's tests
# and the viewer's pointer test run there too (the viewer steers from its display's own pointer
# events, since a Wayland client learns the pointer's place only over its own surfaces).
# Left out: the tests of the window's place and frame, which on Wayland are the compositor's
# alone, and the shortcut test, which needs a keyboard the headless compositor has not.
# Usage: WindowOnWaylandTest.sh BRINDLE BRINDLE_NOTES TEST_APP_WINDOW TEST_TAGCLOUD_VIEWER
set -u
brindle=$1
notes=$2
window_tests=$3
viewer_tests=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
cleanup() {
    [[ -n "${window:-}" ]] && kill -KILL "$window" 2>/dev/null
    [[ -n "${compositor:-}" ]] && kill "$compositor" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }
weston --backend=headless-backend.so --socket=brindle-test --width=1600 --height=1000 --idle-time=0 \
    >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 50); do [[ -S "$XDG_RUNTIME_DIR/brindle-test" ]] && break; sleep 0.1; done
[[ -S "$XDG_RUNTIME_DIR/brindle-test" ]] || { echo "SKIP: weston did not start: $(tail -3 "$work/weston.log")"; exit 77; }
unset DISPLAY QT_QPA_PLATFORMTHEME
# Qt's Wayland input method needs a seat, which the headless compositor has not.
export WAYLAND_DISPLAY=brindle-test QT_QPA_PLATFORM=wayland QT_IM_MODULE=none
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CONFIG_DIRS="$work/no-system-config" \
    ASAN_OPTIONS=detect_leaks=0

"$notes" register >/dev/null || fail "brindle-notes register failed"
"$brindle" >/dev/null 2>"$work/errors" &
window=$!
sleep 3
kill -0 "$window" 2>/dev/null || fail "the window did not stay open: $(cat "$work/errors")"
kill -TERM "$window"
wait "$window" || fail "the window did not end cleanly: $(cat "$work/errors")"
window=
grep -q "cannot open" "$work/errors" && fail "$(cat "$work/errors")"

shots=()
[[ -n "${BRINDLE_WINDOW_SHOTS:-}" ]] && shots=(BRINDLE_WINDOW_SHOTS="$BRINDLE_WINDOW_SHOTS")
env "${shots[@]}" "$window_tests" --gtest_brief=1 --gtest_filter='-MainWindowTest.AFirstStartShowsTheCloudAndEmptyEditsAtTheDesignedSize:MainWindowTest.AWindowStoredOffEveryScreenStartsOnOne:MainWindowTest.AStoredSizeSmallerThanTheDesignedOneIsHonoured:MainWindowTest.ClosingKeepsWhatAnotherWindowSavedMeanwhile:MainWindowTest.CtrlQClosesAndF1OpensTheHelpPage' \
    >"$work/out" 2>&1 || fail "the window's tests on Wayland: $(cat "$work/out")"
"$viewer_tests" --gtest_brief=1 --gtest_filter='ViewerTest.ThePointersOwnEventsSteerAndLeavingTheDisplayStops' \
    >"$work/out" 2>&1 || fail "the viewer's pointer test on Wayland: $(cat "$work/out")"
echo "ok"
