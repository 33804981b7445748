#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's two faces, run for real: a headless command loads no Qt library, the window
# opens under the offscreen platform with the local notes client registered, fills the user's
# help folder with the shipped documents and runs until it is told to end (SIGTERM), when it
# closes as the user would close it, saving its settings, and exits 0; and without any display,
# or with one that cannot be reached, the program says so in one line and exits 2.
set -u
brindle=$1
notes=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$XDG_CONFIG_HOME/CorvanexInc/brindle/help"

libs=$(LD_DEBUG=libs "$brindle" --version 2>&1 >/dev/null) || fail "brindle --version failed"
grep -q 'libQt6' <<<"$libs" && fail "brindle --version loaded Qt: $(grep -m1 libQt6 <<<"$libs")"

export XDG_CONFIG_DIRS="$XDG_CONFIG_HOME/no-system-config"
"$notes" register >/dev/null || fail "brindle-notes register failed"
settings="$XDG_CONFIG_HOME/CorvanexInc/brindle/brindle.ini"
rm -f "$settings"
errors=$(mktemp)
QT_QPA_PLATFORM=offscreen "$brindle" >/dev/null 2>"$errors" &
window=$!
sleep 3
kill -0 "$window" 2>/dev/null || fail "the window did not keep running: $(cat "$errors")"
kill -TERM "$window"
wait "$window"
status=$?
[[ $status == 0 ]] || fail "told to end, the window exited with $status: $(cat "$errors")"
rm -f "$errors"
grep -q '^\[frmMainSorrel\]' "$settings" || fail "closing did not save the window's place in $settings"
grep -q '^pagViews=0' "$settings" || fail "closing did not save the active tab in $settings"
help="$XDG_CONFIG_HOME/CorvanexInc/brindle/help"
for document in frmMainSorrel-frameHelpInstructionsLite_cloud.rtf frmMainSorrel-frameHelpInstructionsLite_list.rtf \
    global-substitution-tech-support-forum.rtf; do
    [[ -s "$help/$document" ]] || fail "the window did not seed $help/$document"
done

# Told to end while its settings cannot be written (here the settings file is a folder), the
# window reports that on stderr, where a dialog would wait for a click nobody gives, and ends.
rm -f "$settings"
mkdir "$settings"
errors=$(mktemp)
QT_QPA_PLATFORM=offscreen "$brindle" >/dev/null 2>"$errors" &
window=$!
sleep 3
kill -TERM "$window"
for _ in $(seq 50); do kill -0 "$window" 2>/dev/null || break; sleep 0.1; done
kill -0 "$window" 2>/dev/null && { kill -KILL "$window"; fail "told to end while saving failed, the window kept waiting"; }
wait "$window"
status=$?
[[ $status == 1 ]] || fail "a failed save while ending exited with $status, not 1: $(cat "$errors")"
grep -q "^brindle: .*brindle.ini" "$errors" || fail "the failed save was not reported on stderr: $(cat "$errors")"
rm -f "$errors"
rmdir "$settings"

# The window's switch alone opens the window too, as no command at all does.
message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$brindle" Azure 2>&1 >/dev/null)
[[ $? == 2 ]] && grep -q 'brindle search' <<<"$message" || fail "'brindle Azure' did not go for the window: $message"

message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$brindle" 2>&1 >/dev/null)
status=$?
[[ $status == 2 ]] || fail "without a display the exit code is $status, not 2"
grep -q 'brindle search' <<<"$message" || fail "without a display the message does not suggest brindle search: $message"
# A display that is named but cannot be reached ends the same way, in one line of the program's own.
for display in "DISPLAY=:987" "DISPLAY=garbage:::" "WAYLAND_DISPLAY=brindle-no-compositor"; do
    message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$display" XDG_RUNTIME_DIR="$XDG_CONFIG_HOME" \
        "$brindle" 2>&1 >/dev/null)
    status=$?
    [[ $status == 2 ]] || fail "with $display the exit code is $status, not 2: $message"
    [[ $(wc -l <<<"$message") == 1 ]] || fail "with $display the program said more than one line: $message"
    grep -q 'brindle search' <<<"$message" || fail "with $display the message does not suggest brindle search: $message"
done
echo "ok"
